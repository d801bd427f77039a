// The environmental conditions dialog: the ranges checked on OK, what each entry mode
// enables, Clear Entries and Cancel, the "Test Number" list and Enter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/Globals.h"
#include "platform/CMessageService.h"
#include "testinfo/ui/CEnvironmentalConditionsWindow.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/testinfo/ui/PageTestSupport.h"
#include "tests/testinfo/CTestRunLinkStub.h"

namespace {
using Env = CEnvironmentalConditions;
using Win = CEnvironmentalConditionsWindow;

// Opens CEnvironmentalConditionsWindow over a CEnvironmentalConditions record. A test-run stub
// supplies the completed test counts, and scripted messages answer the range warnings and the
// keep-change question. Open writes the entry mode and the select-test flag into the record before
// the window is built; together with the manual argument, these decide which edits are enabled,
// what Cancel says and whether the Test Number list appears. The direction member is handed to the
// window as well. Edit and Fill reach the edits through Win::EditId, and tests read values back
// with record.Text and its two indices.
struct EnvironmentFixture : ::testing::Test {
    Env record;
    CTestRunLinkStub testRun;
    CScriptedMessages messages;

    int direction = 0; // the current test the window is opened for
    std::unique_ptr<Win> Open(int mode, bool manual = false, bool select = false)
    {
        // The mode and the flag go into the record before construction, so the new window opens
        // with them.
        record.m_nEntryMode = mode;
        record.m_bSelectTest = select ? 1 : 0;
        auto window = std::make_unique<Win>(record, &testRun, manual, direction);
        window->open();
        QApplication::setActiveWindow(window.get());
        return window;
    }
    static QLineEdit *Edit(Win &w, int field) { return static_cast<QLineEdit *>(w.Control(Win::EditId(field))); }
    static void Fill(Win &w, std::initializer_list<std::pair<int, const char *>> values)
    {
        for (auto [field, text] : values)
            Edit(w, field)->setText(QString::fromUtf8(text));
    }
};

TEST_F(EnvironmentFixture, OkChecksEachFieldAgainstItsRange)
{
    struct Case {
        int field;
        const char *text;
        bool accepted;
    };
    // The bounds in these cases: barometric pressure is accepted at 900 and 1200 and refused at
    // 899.9 and 0. Wind speed is accepted at 50 but refused at 50.01. Indoor temperature is
    // accepted at -50, and outdoor temperature is refused at 50.5.
    const Case cases[] = {
        {Env::PretestBarometricPressure, "899.9", false}, {Env::PretestBarometricPressure, "0", false},
        {Env::PretestBarometricPressure, "900", true},    {Env::PretestBarometricPressure, "1200", true},
        {Env::PosttestWindSpeed, "50", true},             {Env::PosttestWindSpeed, "50.01", false},
        {Env::PretestIndoorTemperature, "-50", true},     {Env::PosttestOutdoorTemperature, "50.5", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text));
        messages.Clear();
        // Each case starts from an emptied record and a fresh window, so a value accepted in one
        // case cannot carry into the next.
        record.ClearAllEnvironmentalData(0);
        auto window = Open(3);
        Fill(*window, {{c.field, c.text}});
        // The warning comes only for a refused value, so an OK answer is queued only then.
        if (!c.accepted)
            messages.Answer(zv::kIdOk);
        window->accept();
        // A refused value keeps the dialog open, leaves the record's text empty and puts the focus
        // back on that edit with the field's name in the message.
        EXPECT_EQ(window->isVisible(), !c.accepted);
        EXPECT_EQ(record.Text(c.field, 0, 0), c.accepted ? QString::fromUtf8(c.text) : QString());
        if (!c.accepted) {
            ASSERT_EQ(messages.Asked().size(), 1u);
            EXPECT_EQ(messages.Asked()[0].text, QString::fromUtf16(Env::Info(c.field).name)
                                                    + QStringLiteral(" is out of range.\n\nPlease reenter."));
            EXPECT_EQ(QApplication::focusWidget(), Edit(*window, c.field));
        }
    }
}

TEST_F(EnvironmentFixture, ALoneSignIsClearedAndAMinusCannotBeTypedIntoAWindSpeed)
{
    auto window = Open(1);
    // A lone minus is not an error on OK; it is stored as an empty text.
    Fill(*window, {{Env::PretestIndoorTemperature, "-"}, {Env::PretestOutdoorTemperature, "12"}});
    Edit(*window, Env::PretestWindSpeed)->setFocus();
    // A minus is refused as a key in a wind speed, so typing "-3" leaves "3".
    TypeText(Edit(*window, Env::PretestWindSpeed), QStringLiteral("-3"));
    EXPECT_EQ(Edit(*window, Env::PretestWindSpeed)->text(), QStringLiteral("3"));
    window->accept();
    EXPECT_TRUE(messages.Asked().empty());
    EXPECT_EQ(record.Text(Env::PretestIndoorTemperature, 0, 0), QString());
    EXPECT_EQ(record.Text(Env::PretestOutdoorTemperature, 0, 0), QStringLiteral("12"));
    // With the indoor temperature emptied and the other pre-test fields blank, the record does not
    // report its data as complete.
    EXPECT_EQ(record.IsDataComplete(1), 0);
}

TEST_F(EnvironmentFixture, OkReadsAValueFromAFileAsTheFileReaderDoes)
{
    // "1,013" in a file is 1013 mbar (a grouping comma), not 1: OK keeps it.
    record.Text(Env::PretestBarometricPressure, 0, 0) = QStringLiteral("1,013");
    auto window = Open(1);
    window->accept();
    EXPECT_TRUE(messages.Asked().empty());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(record.Text(Env::PretestBarometricPressure, 0, 0), QStringLiteral("1,013"));
}

TEST_F(EnvironmentFixture, EntryModesSetTheEditsTheCancelButtonAndTheMessageLine)
{
    // In mode 1 only the pre-test edits are on, Cancel reads "Cancel Test", the message line asks
    // for the conditions first, and the first indoor temperature edit has the focus.
    auto pre = Open(1);
    EXPECT_FALSE(Edit(*pre, Env::PosttestIndoorTemperature)->isEnabled());
    EXPECT_EQ(static_cast<QPushButton *>(pre->Control(Win::Cancel))->text(), QStringLiteral("Cancel Test"));
    EXPECT_EQ(static_cast<QLabel *>(pre->Control(Win::MessageLine))->text(),
              QStringLiteral("Environmental Conditions must be entered prior to the test."));
    EXPECT_EQ(QApplication::focusWidget(), Edit(*pre, Env::PretestIndoorTemperature));
    // Enter from the last pre-test field wraps to the first: the post-test edits are off.
    Edit(*pre, Env::PretestWindSpeed)->setFocus();
    PressKey(Edit(*pre, Env::PretestWindSpeed), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), Edit(*pre, Env::PretestIndoorTemperature));
    // Enter never closes the dialog.
    EXPECT_TRUE(pre->isVisible());
    pre->close();

    // Mode 2 enables the post-test edits and hides Cancel.
    auto post = Open(2);
    EXPECT_TRUE(Edit(*post, Env::PosttestIndoorTemperature)->isEnabled());
    EXPECT_FALSE(post->Control(Win::Cancel)->isVisible());
    // Esc still cancels the test.
    PressKey(Edit(*post, Env::PosttestIndoorTemperature), Qt::Key_Escape);
    EXPECT_FALSE(post->isVisible());
    EXPECT_EQ(post->result(), QDialog::Rejected);
}

TEST_F(EnvironmentFixture, ClearEntriesInTheManualMethodEmptiesTheDirectionAndStaysOpen)
{
    // The window is handed direction 1 while the record's own direction and test say 0 and 3; the
    // clearing below follows the direction handed over.
    direction = 1;
    record.Text(Env::PretestOutdoorTemperature, 1, 0) = QStringLiteral("9");
    record.Text(Env::PretestOutdoorTemperature, 1, 4) = QStringLiteral("8");
    record.Text(Env::PretestOutdoorTemperature, 0, 0) = QStringLiteral("7");
    record.m_nDirection = 0;
    record.m_nTest = 3;
    // With the manual argument and mode 3, the window shows the first entry of direction 1 and
    // turns Cancel into Clear Entries.
    auto window = Open(3, true);
    EXPECT_EQ(Edit(*window, Env::PretestOutdoorTemperature)->text(), QStringLiteral("9"));
    EXPECT_EQ(static_cast<QPushButton *>(window->Control(Win::Cancel))->text(), QStringLiteral("Clear Entries"));
    // Esc here runs Clear Entries: the dialog stays open, every entry of direction 1 is emptied
    // (index 4 as well), direction 0 keeps its "7", and nothing is asked.
    PressKey(Edit(*window, Env::PretestOutdoorTemperature), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Edit(*window, Env::PretestOutdoorTemperature)->text(), QString());
    EXPECT_EQ(record.Text(Env::PretestOutdoorTemperature, 1, 4), QString());
    EXPECT_EQ(record.Text(Env::PretestOutdoorTemperature, 0, 0), QStringLiteral("7"));
    EXPECT_TRUE(messages.Asked().empty());
    direction = 0;
}

TEST_F(EnvironmentFixture, AChangeToAListedTestIsKeptOnlyWhenTheUserSaysSo)
{
    // Two completed tests in each direction give four list entries. Entry 3 is Depressurization
    // Test 2, and choosing it loads its stored "5".
    testRun.m_nCompletedTests = {2, 2};
    record.Text(Env::PretestOutdoorTemperature, 1, 1) = QStringLiteral("5");
    for (int answer : {zv::kIdNo, zv::kIdYes}) {
        // With select set, the Test Number list is shown, the post-test edits are enabled and the
        // message line is hidden.
        auto window = Open(1, false, true);
        auto *list = static_cast<QComboBox *>(window->Control(Win::TestNumber));
        ASSERT_EQ(list->count(), 4);
        EXPECT_EQ(list->currentIndex(), 0);
        EXPECT_EQ(list->itemText(3), QStringLiteral("Depressurization Test 2"));
        EXPECT_TRUE(Edit(*window, Env::PosttestIndoorTemperature)->isEnabled());
        EXPECT_FALSE(window->Control(Win::MessageLine)->isVisible());
        window->OnTestNumberChange(3);
        EXPECT_EQ(Edit(*window, Env::PretestOutdoorTemperature)->text(), QStringLiteral("5"));
        Edit(*window, Env::PretestOutdoorTemperature)->setText(QStringLiteral("6"));
        // The question comes on OK: No keeps the listed test's "5", and Yes stores the typed "6".
        messages.Answer(answer);
        window->accept();
        EXPECT_EQ(window->result(), QDialog::Accepted);
        // With either answer, OK clears the select-test flag and leaves the first slot empty, so
        // the edit went only to the listed test.
        EXPECT_EQ(record.m_bSelectTest, 0);
        EXPECT_EQ(record.Text(Env::PretestOutdoorTemperature, 1, 1),
                  answer == zv::kIdYes ? QStringLiteral("6") : QStringLiteral("5"));
        EXPECT_EQ(record.Text(Env::PretestOutdoorTemperature, 0, 0), QString());
    }
}

TEST_F(EnvironmentFixture, Screenshot)
{
    record.Text(Env::PretestIndoorTemperature, 0, 0) = QStringLiteral("21.5");
    record.Text(Env::PretestBarometricPressure, 0, 0) = QStringLiteral("1013.2");
    auto window = Open(1);
    EXPECT_FALSE(SaveScreenshot(window.get(), QStringLiteral("environmental-conditions")).isEmpty());
    // The second screenshot shows the list built from the counts {2, 1}.
    testRun.m_nCompletedTests = {2, 1};
    auto listed = Open(3, false, true);
    EXPECT_FALSE(SaveScreenshot(listed.get(), QStringLiteral("environmental-conditions-list")).isEmpty());
}

} // namespace
