/*
 * Runs the environmental conditions dialog over a CEnvironmentalConditions page, with one line
 * edit for each record field, placed through EditId and ordered by kTabOrder. The page's
 * m_strField texts sit between the edits and the record. TransferData(false) fills both the texts
 * and the edits from the record of m_nDirection and m_nTest. TransferData(true) takes the edits
 * back into the texts, and only accept writes them into the record, after the range check. In
 * test-selection mode the Test Number list and m_TestList are built side by side, so a list index
 * picks one direction and test pair.
 */
#include "testinfo/ui/CEnvironmentalConditionsWindow.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/CNumberText.h"
#include "common/Globals.h"
#include "common/ui/CFieldText.h"
#include "platform/CMessageService.h"
#include "resources/StringIds.h"
#include "testinfo/ITestRunLink.h"
#include "testinfo/ui/CPageWidgets.h"

namespace {
using Env = CEnvironmentalConditions;
// The order of Tab and Enter, the order of the checks on OK too.
constexpr int kTabOrder[] = {Env::PretestIndoorTemperature,   Env::PretestOutdoorTemperature,
                             Env::PretestBarometricPressure,  Env::PretestWindSpeed,
                             Env::PosttestIndoorTemperature,  Env::PosttestOutdoorTemperature,
                             Env::PosttestBarometricPressure, Env::PosttestWindSpeed};
constexpr bool IsPosttest(int field)
{
    return field == Env::PosttestIndoorTemperature || field == Env::PosttestOutdoorTemperature
           || field == Env::PosttestBarometricPressure || field == Env::PosttestWindSpeed;
}
// Relies on the four temperature fields being numbered 0 to 3, as the order of EditId's table
// shows. A field up to PosttestOutdoorTemperature counts as a temperature.
constexpr bool IsTemperature(int field) { return field <= Env::PosttestOutdoorTemperature; }
} // namespace

int CEnvironmentalConditionsWindow::EditId(int field)
{
    static constexpr int ids[Env::kFieldCount] = {PretestIndoor,     PretestOutdoor,     PosttestIndoor, PosttestOutdoor,
                                                  PretestBarometric, PosttestBarometric, PretestWind,    PosttestWind};
    // A field outside 0 to kFieldCount-1 gives id 0 rather than reading past the table.
    return field >= 0 && field < Env::kFieldCount ? ids[field] : 0;
}

CEnvironmentalConditionsWindow::CEnvironmentalConditionsWindow(CEnvironmentalConditions &page,
                                                               const ITestRunLink *testRun, bool manualMethod,
                                                               int direction, QWidget *parent)
    : CFieldDialog(parent), m_Page(page), m_pTestRun(testRun), m_bManual(manualMethod)
{
    using namespace PageUi;
    setWindowTitle(QStringLiteral("Environmental Conditions"));
    setFixedSize(470, 322);

    AddControl(MessageLine, MakeLabel(QString(), Qt::AlignCenter), QRect(10, 8, 450, 22));
    AddControl(TestNumberLabel, MakeLabel(QStringLiteral("Test Number")), QRect(100, 8, 100, 24));
    AddControl(TestNumber, MakeDropList({}), QRect(200, 8, 170, 24));

    AddControl(0, MakeLabel(QStringLiteral("Pre-Test"), Qt::AlignCenter), QRect(250, 38, 90, 20));
    AddControl(0, MakeLabel(QStringLiteral("Post-Test"), Qt::AlignCenter), QRect(356, 38, 90, 20));
    AddControl(0, new QGroupBox(QStringLiteral("Temperature")), QRect(10, 58, 450, 82));
    AddControl(0, new QGroupBox(QStringLiteral("Barometric Pressure")), QRect(10, 146, 450, 52));
    AddControl(0, new QGroupBox(QStringLiteral("Wind Speed")), QRect(10, 204, 450, 52));
    AddControl(0, MakeLabel(QStringLiteral("Indoor Temperature (°C)")), QRect(22, 80, 220, 24));
    AddControl(0, MakeLabel(QStringLiteral("Outdoor Temperature (°C)")), QRect(22, 108, 220, 24));
    AddControl(0, MakeLabel(QStringLiteral("Barometric Pressure (mbar)")), QRect(22, 168, 220, 24));
    AddControl(WindLabel, MakeLabel(QString()), QRect(22, 226, 220, 24));

    // The y position of each field, indexed the same way as EditId's table. Both temperature
    // columns share rows 80 and 108, so pre- and post-test fields sit side by side and only their
    // x differs (250 or 356).
    const int rowY[Env::kFieldCount] = {80, 108, 80, 108, 168, 168, 226, 226};
    for (int field = 0; field < Env::kFieldCount; ++field) {
        auto *edit = MakeEdit();
        AddControl(EditId(field), edit, QRect(IsPosttest(field) ? 356 : 250, rowY[field], 90, 24));
        AttachNumericFilter(edit, !IsTemperature(field), false);
    }
    // Chains each edit to the next in kTabOrder, so Tab runs down the pre-test column and then
    // down the post-test column.
    for (size_t i = 1; i < std::size(kTabOrder); ++i)
        setTabOrder(Edit(kTabOrder[i - 1]), Edit(kTabOrder[i]));

    auto *help = AddControl(Help, MakeButton(Text(Str::Help)), QRect(10, 276, 90, 30));
    auto *cancel = AddControl(Cancel, MakeButton(QString()), QRect(256, 276, 100, 30));
    auto *ok = AddControl(Ok, MakeButton(Text(Str::Ok)), QRect(364, 276, 96, 30));
    // No button starts as the default. With autoDefault, a button becomes the default only while
    // it has the focus.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(true), button->setDefault(false);
    connect(ok, &QPushButton::clicked, this, &CEnvironmentalConditionsWindow::accept);
    connect(cancel, &QPushButton::clicked, this, &CEnvironmentalConditionsWindow::OnCancelOrClear);
    SetHelpButton(help, [this] { return m_Page.m_nEntryMode == 3 ? zv::kHelpManualEnvironmentalConditions : zv::kHelpEnvironmentalConditions; });
    auto *list = static_cast<QComboBox *>(Control(TestNumber));
    // activated is emitted only on a user choice, so setCurrentIndex in FillTestList does not
    // reach OnTestNumberChange.
    connect(list, &QComboBox::activated, this, &CEnvironmentalConditionsWindow::OnTestNumberChange);

    // Opening: the manual method and the test list start at test 1 of the direction.
    if (m_bManual || m_Page.m_bSelectTest) {
        // Any direction other than 1 is taken as 0. Test index 0 is test 1.
        m_Page.m_nDirection = direction == 1 ? 1 : 0;
        m_Page.m_nTest = 0;
    }
    // The record is loaded before the mode-dependent enabling and focus below.
    TransferData(false);

    const int mode = m_Page.m_nEntryMode;
    const bool select = m_Page.m_bSelectTest;
    for (int field = 0; field < Env::kFieldCount; ++field)
        if (IsPosttest(field))
            Edit(field)->setEnabled(mode != 1 || select);
    cancel->setText(m_bManual ? QStringLiteral("Clear Entries")
                              : select ? QStringLiteral("Cancel") : QStringLiteral("Cancel Test"));
    // The button is hidden only in mode 2 of an automatic method with no test selection. Escape
    // still reaches OnCancelOrClear there.
    cancel->setVisible(m_bManual || select || mode != 2);
    Control(WindLabel)->setProperty("text", QStringLiteral("Wind Speed (%1)").arg(CNumberText::GetVelocityUnitLabel()));
    Edit(mode == 2 ? Env::PosttestIndoorTemperature : Env::PretestIndoorTemperature)->setFocus(Qt::OtherFocusReason);
    Control(MessageLine)
        ->setProperty("text", mode == 1   ? QStringLiteral("Environmental Conditions must be entered prior to the test.")
                              : mode == 2 ? QStringLiteral("Environmental Conditions must be entered following the test.")
                                          : QStringLiteral("All Environmental Conditions must be entered."));
    // The message line and the test list share the top row, so only one of them is shown.
    Control(MessageLine)->setVisible(!select);
    Control(TestNumberLabel)->setVisible(select);
    list->setVisible(select);
    if (select)
        FillTestList();
}

QLineEdit *CEnvironmentalConditionsWindow::Edit(int field) const
{
    return static_cast<QLineEdit *>(Control(EditId(field)));
}

// Item i of the combo box and m_TestList[i] always describe the same test. For example, 2
// pressurization and 1 depressurization tests give items 0 and 1 for direction 0 and item 2 for
// direction 1, test 0. If the current test is not among them, selected stays -1 and no item is
// shown.
void CEnvironmentalConditionsWindow::FillTestList()
{
    auto *list = static_cast<QComboBox *>(Control(TestNumber));
    list->clear();
    m_Page.m_TestList.clear();
    int selected = -1;
    for (int direction = 0; direction < kDirectionCount; ++direction) {
        // A missing test run gives no tests. The count is clamped to 0 to kMaxTests.
        const int completed = m_pTestRun ? std::clamp(m_pTestRun->CompletedTests(direction), 0, kMaxTests) : 0;
        const QString label = PageUi::Text(direction == 0 ? Str::PressurizationTest : Str::DepressurizationTest);
        for (int test = 0; test < completed; ++test) {
            if (direction == m_Page.m_nDirection && test == m_Page.m_nTest)
                selected = list->count();
            list->addItem(QStringLiteral("%1 %2").arg(label).arg(test + 1));
            m_Page.m_TestList.emplace_back(direction, test);
        }
    }
    list->setCurrentIndex(selected);
}

void CEnvironmentalConditionsWindow::TransferData(bool save)
{
    for (int field = 0; field < Env::kFieldCount; ++field) {
        if (save)
            m_Page.m_strField[field] = FieldText::Taken(Edit(field));
        else {
            // Text returns the record's text by reference; accept assigns through the same call.
            m_Page.m_strField[field] = m_Page.Text(field, m_Page.m_nDirection, m_Page.m_nTest);
            FieldText::Show(Edit(field), m_Page.m_strField[field]);
        }
    }
}

void CEnvironmentalConditionsWindow::OnTestNumberChange(int index)
{
    if (index < 0 || index >= static_cast<int>(m_Page.m_TestList.size()))
        return;
    m_Page.m_nDirection = m_Page.m_TestList[index].first;
    m_Page.m_nTest = m_Page.m_TestList[index].second;
    // The edits reload from the newly chosen test, which replaces anything typed for the previous
    // one.
    TransferData(false);
}

void CEnvironmentalConditionsWindow::accept()
{
    TransferData(true);
    QString message;
    // A result of 0 or more is the field index of the first value out of range, and message holds
    // its text.
    const int outOfRange = m_Page.CheckFieldsForOk(&message);
    // The check clears what is no value (a lone sign or point): so do the edits.
    for (int field = 0; field < Env::kFieldCount; ++field)
        if (m_Page.m_strField[field].isEmpty())
            Edit(field)->clear();
    if (outOfRange >= 0) {
        PageUi::Ask(0, zv::kIconStop, PageUi::kButtonsOkOnly, zv::kNoHelpTopic, message);
        // The focus goes back to the failing field and the dialog stays open.
        Edit(outOfRange)->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (m_Page.m_bSelectTest) {
        // The flag is cleared before asking. Answering No closes the dialog without writing to the
        // record.
        m_Page.m_bSelectTest = false;
        const int answer =
            PageUi::Ask(0, zv::kIconStop, PageUi::kButtonsYesNo, zv::kNoHelpTopic,
                        QStringLiteral("Do you wish to keep the changes that you\nhave made to the environmental data?"));
        if (answer != zv::kIdYes) {
            QDialog::accept();
            return;
        }
    }
    for (int field = 0; field < Env::kFieldCount; ++field)
        m_Page.Text(field, m_Page.m_nDirection, m_Page.m_nTest) = m_Page.m_strField[field];
    QDialog::accept();
}

void CEnvironmentalConditionsWindow::OnCancelOrClear()
{
    if (!m_bManual) {
        reject();
        return;
    }
    // In the manual method the dialog stays open: the direction's data is cleared and the now
    // blank texts are shown.
    m_Page.ClearAllEnvironmentalData(m_Page.m_nDirection);
    TransferData(false);
}

void CEnvironmentalConditionsWindow::FocusNextInput()
{
    QList<QWidget *> order;
    for (int field : kTabOrder)
        order.append(Edit(field));
    // Hands the edits to PageUi::FocusNextEnabled in kTabOrder order.
    PageUi::FocusNextEnabled(order);
}

void CEnvironmentalConditionsWindow::OnEscape()
{
    OnCancelOrClear(); // also while the button is hidden
}
