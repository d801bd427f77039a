// A date typed part by part in each kind of date field of the program, as a user types
// it: a click on the day, its digits, Tab to the month, its digits, Tab to the year, its
// digits, Tab out of the field. The date is judged only once it is whole: the field ends
// with the date typed, or refuses one that does not exist and keeps its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>

#include "calc/CFanCalibrationDialog.h"
#include "calc/CFanCalibrationService.h"
#include "calc/ui/CFanCalibrationWindow.h"
#include "common/CNumberText.h"
#include "common/ui/CommandIds.h"
#include "platform/CMessageService.h"
#include "testinfo/CBuildingInfoDialogUK.h"
#include "testinfo/CDeviationsFromStandard.h"
#include "testinfo/ITestRunLink.h"
#include "testinfo/ui/CClientInfoWindow.h"
#include "testinfo/ui/CEquipmentInfoWindow.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/testinfo/ui/PageTestSupport.h"
#include "tests/testinfo/CTestRunLinkStub.h"

namespace {

// A click on the day of the field (the focus the mouse gives, the press on the day's first
// digit), then each part's digits with Tab after them.
void TypeByParts(QDateTimeEdit *field, const QStringList &parts)
{
    auto *text = field->findChild<QLineEdit *>();
    ASSERT_NE(text, nullptr);
    field->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == field; }, 5000));
    ClickAt(text, QPointF(text->fontMetrics().horizontalAdvance(QStringLiteral("0")), text->height() / 2.0));
    ASSERT_EQ(field->currentSection(), QDateTimeEdit::DaySection);
    for (const QString &part : parts) {
        for (QChar c : part)
            PressKey(QApplication::focusWidget(), c.unicode(), QString(c));
        PressKey(QApplication::focusWidget(), Qt::Key_Tab);
    }
}

struct Case {
    QStringList parts;
    QDate date; // invalid: refused with the message, the field keeps its date
    const char *refused = "";
};

// The held date is 10/02/2027: a day its month cannot hold is typed before the month that
// can. Whole parts of other widths and a two-digit year work the same way.
const Case kCases[] = {
    {{"30", "03", "2027"}, QDate(2027, 3, 30)},
    {{"31", "12", "2026"}, QDate(2026, 12, 31)},
    {{"5", "6", "28"}, QDate(2028, 6, 5)},
    {{"29", "02", "2028"}, QDate(2028, 2, 29)},
    {{"31", "02", "2027"}, QDate(), "31/02/2027 is not a valid date."},
    {{"30", "04", "2027"}, QDate(2027, 4, 30)},
};
const QDate kHeld(2027, 2, 10);

// The field on a shown window, typed into; what the field then holds, and the message.
template <class Stored> void Check(QDateTimeEdit *field, const Case &c, CScriptedMessages &messages, Stored stored)
{
    TypeByParts(field, c.parts);
    if (c.date.isValid()) {
        EXPECT_EQ(field->date(), c.date) << field->text().toStdString();
        EXPECT_TRUE(messages.Asked().empty()) << messages.Asked().front().text.toStdString();
        EXPECT_EQ(stored(), CNumberText::DateToStoredText(c.date));
    } else {
        EXPECT_EQ(field->date(), kHeld) << field->text().toStdString();
        ASSERT_EQ(messages.Asked().size(), 1u);
        EXPECT_EQ(messages.Asked()[0].text, QLatin1String(c.refused));
        EXPECT_EQ(stored(), CNumberText::DateToStoredText(kHeld));
    }
}

// Each case on a field of its own, its messages answered.
template <class Body> void ForEachCase(Body body)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.parts.join(QStringLiteral(" Tab ")).toStdString());
        CScriptedMessages messages;
        messages.AnswerAllWith(zv::kIdOk);
        body(c, messages);
    }
}

} // namespace

TEST(DatePartsTyping, TheTestDateOfTheClientPage)
{
    ForEachCase([](const Case &c, CScriptedMessages &messages) {
        PageArea area;
        CBuildingInfoDialogUK client;
        client.m_strTestDate = CNumberText::DateToStoredText(kHeld);
        area.host.AddWindowPage(PageCode::ClientInfo,
                                [&client](QWidget *p) { return std::make_unique<CClientInfoWindow>(client, p); });
        auto *page = area.Show<CClientInfoWindow>(PageCode::ClientInfo);
        auto *field = static_cast<QDateEdit *>(page->Control(CClientInfoWindow::TestDate));
        Check(field, c, messages, [&] {
            area.host.HideAllPages();
            return client.m_strTestDate;
        });
    });
}

TEST(DatePartsTyping, TheCalibrationDatesOfTheEquipment)
{
    for (int id : {CEquipmentInfoWindow::FanExpiry, CEquipmentInfoWindow::MicroExpiry, CEquipmentInfoWindow::BaroExpiry,
                   CEquipmentInfoWindow::ThermoExpiry}) {
        SCOPED_TRACE(id);
        ForEachCase([id](const Case &c, CScriptedMessages &messages) {
            CEquipmentInfoDialogUK record;
            CDeviationsFromStandard deviations;
            CFanCalibrationDialog store;
            CTestRunLinkStub testRun;
            CFanCalibrationService fanCalibration{store, [] {}};
            record.ClearEquipmentInfo();
            record.m_pDeviations = &deviations;
            const QString held = CNumberText::DateToStoredText(kHeld);
            record.m_strFanExpiryUniv = record.m_strMicromanometerExpiryUniv = held;
            record.m_strBarometerExpiryUniv = record.m_strThermometerExpiryUniv = held;
            CEquipmentInfoWindow::Links links;
            links.testRun = &testRun;
            links.fanCalibration = &fanCalibration;
            CEquipmentInfoWindow window(record, links);
            window.open();
            QApplication::setActiveWindow(&window);
            auto *field = static_cast<QDateEdit *>(window.Control(id));
            QString *stored = id == CEquipmentInfoWindow::FanExpiry     ? &record.m_strFanExpiryUniv
                              : id == CEquipmentInfoWindow::MicroExpiry ? &record.m_strMicromanometerExpiryUniv
                              : id == CEquipmentInfoWindow::BaroExpiry  ? &record.m_strBarometerExpiryUniv
                                                                        : &record.m_strThermometerExpiryUniv;
            Check(field, c, messages, [&] { return *stored; });
            window.reject();
            // The other dates are untouched.
            for (const QString *other : {&record.m_strFanExpiryUniv, &record.m_strMicromanometerExpiryUniv,
                                         &record.m_strBarometerExpiryUniv, &record.m_strThermometerExpiryUniv})
                if (other != stored)
                    EXPECT_EQ(*other, held);
        });
    }
}

TEST(DatePartsTyping, TheFanCalibrationDate)
{
    ForEachCase([](const Case &c, CScriptedMessages &messages) {
        CFanCalibrationDialog store;
        store.ResetAllFanCalibrations();
        store.m_nFanIndex = 0;
        store.m_strCalibrationDate = CNumberText::DateToStoredText(kHeld);
        CFanCalibrationWindow window(store);
        window.open();
        QApplication::setActiveWindow(&window);
        Check(window.DatePicker(), c, messages, [&] { return store.m_strCalibrationDate; });
        window.reject();
    });
}
