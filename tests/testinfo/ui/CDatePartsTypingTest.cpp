// A date typed into each date field of the program as a user types it: the field entered by
// a click on one of its parts or by Tab from the field before it, then the keys. A whole date
// ("150627", "15062027", "15/06/2027") or one typed part by part with Tab between the parts
// gives that date; a click on the month followed by digits changes the month alone. The
// date is judged only once it is whole or the field is left: the field ends with the date
// typed, or refuses one that does not exist and keeps its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>

#include "calc/CFanCoefficients.h"
#include "calc/CFanCalibrationService.h"
#include "calc/ui/CFanCalibrationWindow.h"
#include "common/CNumberText.h"
#include "common/ui/CommandIds.h"
#include "platform/CMessageService.h"
#include "testinfo/CClientInfo.h"
#include "testinfo/CDeviationsFromStandard.h"
#include "testinfo/ITestRunLink.h"
#include "testinfo/ui/CClientInfoWindow.h"
#include "testinfo/ui/CEquipmentInfoWindow.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/testinfo/ui/PageTestSupport.h"
#include "tests/testinfo/CTestRunLinkStub.h"

namespace {

enum class Entry { ClickDay, ClickMonth, TabIn };

// A point of the field's text over the character at this position ("10/02/2027": 0 is the
// day's first digit, 3 the month's).
QPointF PointOver(QLineEdit *text, int position)
{
    const int y = text->height() / 2;
    for (int x = 0; x < text->width(); ++x)
        if (text->cursorPositionAt(QPoint(x, y)) == position + 1)
            return QPointF(x - 2, y);
    return QPointF(0, y);
}

// Into the field as a user gets there: a click on one of its parts, or Tab from the focusable
// field before it in the window's tab order.
void Enter(QDateTimeEdit *field, Entry entry)
{
    auto *text = field->findChild<QLineEdit *>();
    ASSERT_NE(text, nullptr);
    if (entry == Entry::TabIn) {
        QWidget *before = field->previousInFocusChain();
        while (before != field && !(before->focusPolicy() & Qt::TabFocus && before->isVisible() && before->isEnabled()))
            before = before->previousInFocusChain();
        ASSERT_NE(before, field);
        before->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == before->focusProxy() || QApplication::focusWidget() == before; }, 5000));
        PressKey(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == field; }, 5000));
        return;
    }
    // A click gives the focus as the mouse does, then presses on the part.
    const int position = entry == Entry::ClickDay ? 0 : 3;
    field->setFocus(Qt::MouseFocusReason);
    ClickAt(text, PointOver(text, position));
    ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == field; }, 5000));
    // The part under the pointer shows that it is the one the digits go to.
    EXPECT_EQ(text->selectedText(), text->text().mid(position, 2));
}

// The keys as typed; "\t" is Tab, "<" Shift+Tab and "^" Backspace.
void TypeKeys(const QString &keys)
{
    for (QChar c : keys) {
        if (c == u'\t')
            PressKey(QApplication::focusWidget(), Qt::Key_Tab);
        else if (c == u'<')
            PressKey(QApplication::focusWidget(), Qt::Key_Backtab);
        else if (c == u'^')
            PressKey(QApplication::focusWidget(), Qt::Key_Backspace);
        else
            PressKey(QApplication::focusWidget(), c == u'/' ? int(Qt::Key_Slash) : c.unicode(), QString(c));
    }
}

struct Case {
    Entry entry;
    const char *keys;
    QDate date; // invalid: refused with the message, the field keeps its date
    const char *refused = "";
};

// The held date is 10/02/2027: a day its month cannot hold is typed before the month that
// can. Whole parts of other widths and a two-digit year work the same way; six digits are
// ddmmyy.
const Case kCases[] = {
    {Entry::ClickDay, "150627\t", QDate(2027, 6, 15)},
    {Entry::ClickDay, "15062027\t", QDate(2027, 6, 15)},
    {Entry::ClickDay, "15/06/2027\t", QDate(2027, 6, 15)},
    {Entry::ClickDay, "15\t06\t2027\t", QDate(2027, 6, 15)},
    {Entry::TabIn, "150627\t", QDate(2027, 6, 15)},
    {Entry::TabIn, "15062027\t", QDate(2027, 6, 15)},
    {Entry::TabIn, "15/06/2027\t", QDate(2027, 6, 15)},
    {Entry::TabIn, "15\t06\t2027\t", QDate(2027, 6, 15)},
    {Entry::ClickMonth, "150627\t", QDate(2027, 6, 15)}, // a whole date, wherever it was clicked
    {Entry::ClickMonth, "15062027\t", QDate(2027, 6, 15)},
    {Entry::ClickMonth, "07\t\t", QDate(2027, 7, 10)},
    {Entry::ClickMonth, "6\t\t", QDate(2027, 6, 10)},
    {Entry::ClickDay, "30\t03\t2027\t", QDate(2027, 3, 30)},
    {Entry::ClickDay, "5\t6\t28\t", QDate(2028, 6, 5)},
    {Entry::ClickDay, "29\t02\t2028\t", QDate(2028, 2, 29)},
    {Entry::ClickDay, "31\t02\t2027\t", QDate(), "31/02/2027 is not a valid date."},
    {Entry::ClickDay, "310227\t", QDate(), "31/02/2027 is not a valid date."},
    {Entry::ClickDay, "15\t07<06\t\t", QDate(2027, 6, 15)}, // back a part to mend the month
    {Entry::ClickDay, "14^506\t2027\t", QDate(2027, 6, 15)}, // a digit taken back
};
const QDate kHeld(2027, 2, 10);

// The field on a shown window, typed into; what the field then holds, and the message.
template <class Stored> void Check(QDateTimeEdit *field, const Case &c, CScriptedMessages &messages, Stored stored)
{
    Enter(field, c.entry);
    TypeKeys(QString::fromLatin1(c.keys));
    EXPECT_NE(QApplication::focusWidget(), field) << "the last Tab leaves the field";
    if (c.date.isValid()) {
        EXPECT_EQ(field->date(), c.date) << field->text().toStdString();
        EXPECT_EQ(field->text(), c.date.toString(QStringLiteral("dd/MM/yyyy")));
        EXPECT_TRUE(messages.Asked().empty()) << messages.Asked().front().text.toStdString();
        EXPECT_EQ(stored(), CNumberText::DateToStoredText(c.date));
    } else {
        EXPECT_EQ(field->date(), kHeld) << field->text().toStdString();
        EXPECT_EQ(field->text(), QStringLiteral("10/02/2027"));
        ASSERT_EQ(messages.Asked().size(), 1u);
        EXPECT_EQ(messages.Asked()[0].text, QLatin1String(c.refused));
        EXPECT_EQ(stored(), CNumberText::DateToStoredText(kHeld));
    }
}

// Each case on a field of its own, its messages answered.
template <class Body> void ForEachCase(Body body)
{
    for (const Case &c : kCases) {
        const char *entry = c.entry == Entry::ClickDay ? "click on the day, " : c.entry == Entry::ClickMonth ? "click on the month, " : "Tab in, ";
        SCOPED_TRACE(entry + QString::fromLatin1(c.keys).replace(u'\t', QStringLiteral(" Tab ")).toStdString());
        CScriptedMessages messages;
        messages.AnswerAllWith(zv::kIdOk);
        body(c, messages);
    }
}

} // namespace

TEST(DatePartsTyping, TheDatesOfTheClientPage)
{
    const struct {
        int id;
        QString CClientInfo::*stored;
    } fields[] = {{CClientInfoWindow::TestDate, &CClientInfo::m_strTestDate},
                  {CClientInfoWindow::IssueDate, &CClientInfo::m_strIssueDate}};
    for (const auto &f : fields) {
        SCOPED_TRACE(f.id);
        ForEachCase([&f](const Case &c, CScriptedMessages &messages) {
            PageArea area;
            CClientInfo client;
            client.m_strTestDate = client.m_strIssueDate = CNumberText::DateToStoredText(kHeld);
            area.host.AddWindowPage(PageCode::ClientInfo,
                                    [&client](QWidget *p) { return std::make_unique<CClientInfoWindow>(client, p); });
            auto *page = area.Show<CClientInfoWindow>(PageCode::ClientInfo);
            auto *field = static_cast<QDateEdit *>(page->Control(f.id));
            Check(field, c, messages, [&] {
                area.host.HideAllPages();
                return client.*f.stored;
            });
        });
    }
}

TEST(DatePartsTyping, TheCalibrationDatesOfTheEquipment)
{
    for (int id : {CEquipmentInfoWindow::FanExpiry, CEquipmentInfoWindow::MicroExpiry, CEquipmentInfoWindow::BaroExpiry,
                   CEquipmentInfoWindow::ThermoExpiry}) {
        SCOPED_TRACE(id);
        ForEachCase([id](const Case &c, CScriptedMessages &messages) {
            CEquipmentInfo record;
            CDeviationsFromStandard deviations;
            CFanCoefficients store;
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
                if (other != stored) {
                    EXPECT_EQ(*other, held);
                }
        });
    }
}

TEST(DatePartsTyping, TheFanCalibrationDate)
{
    ForEachCase([](const Case &c, CScriptedMessages &messages) {
        CFanCoefficients store;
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
