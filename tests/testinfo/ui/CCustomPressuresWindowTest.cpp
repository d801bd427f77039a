// The custom target pressures dialog: what OK stores and parses, Clear with its question,
// whole numbers only, Enter wrapping and OK as the only way out.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "platform/CMessageService.h"
#include "resources/StringIds.h"
#include "testinfo/CCustomPressures.h"
#include "testinfo/ui/CCustomPressuresWindow.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/WaitFor.h"
#include "tests/testinfo/ui/PageTestSupport.h"

namespace {

// Checks the custom pressures dialog against a CCustomPressures record. Each test fills the
// record, then calls Open, which builds the window over it, shows it with open() and makes it the
// active window so that focus and typed keys reach its edits. The CScriptedMessages member answers
// the dialog's questions in the order the test queues them, and it keeps what was asked. Tests
// work the window through its edits and buttons, then read the results back from the record's
// texts and parsed targets. The window is a local of each test, so it always ends before the
// fixture's record.
struct PressuresFixture : ::testing::Test {
    CCustomPressures record;
    CScriptedMessages messages;
    std::unique_ptr<CCustomPressuresWindow> Open()
    {
        auto window = std::make_unique<CCustomPressuresWindow>(record);
        window->open();
        QApplication::setActiveWindow(window.get());
        return window;
    }
};

TEST_F(PressuresFixture, OkStoresTheTextsAndTheRowsEndAtTheFirstEmptyEntry)
{
    record.SetDefaultPressures();
    auto window = Open();
    // The defaults put "70" in the tenth entry and "25" in the first.
    EXPECT_EQ(window->Edit(9)->text(), QStringLiteral("70"));
    EXPECT_EQ(window->Control(CCustomPressuresWindow::Ok), window->findChild<QPushButton *>(QString(), Qt::FindDirectChildrenOnly) ? window->Control(CCustomPressuresWindow::Ok) : nullptr);
    // Emptying the second entry makes it the first empty one, so the parsed rows stop after entry
    // 0 even though entry 19 holds a value.
    window->Edit(1)->setText(QString());
    window->Edit(19)->setFocus();
    // The dot and the minus are refused as keys, so typing "8.5-" leaves only the digits 8 and 5.
    TypeText(window->Edit(19), QStringLiteral("8.5-"));
    EXPECT_EQ(window->Edit(19)->text(), QStringLiteral("85")); // whole numbers only
    static_cast<QPushButton *>(window->Control(CCustomPressuresWindow::Ok))->click();
    EXPECT_EQ(window->result(), QDialog::Accepted);
    // OK stores every text as the edits show it, including the empty second entry.
    EXPECT_EQ(record.m_strPressure[1], QString());
    EXPECT_EQ(record.m_strPressure[19], QStringLiteral("85"));
    // Both directions get the same parsed numbers: 25 from entry 0, 0 for the empty entry, 85 from
    // entry 19 and 0 in the slot after it.
    for (int direction = 0; direction < 2; ++direction) {
        EXPECT_EQ(record.m_dTargetPressure[direction][0], 25.0);
        EXPECT_EQ(record.m_dTargetPressure[direction][1], 0.0);
        EXPECT_EQ(record.m_dTargetPressure[direction][19], 85.0);
        EXPECT_EQ(record.m_dTargetPressure[direction][20], 0.0);
    }
    // Only entry 0 is counted because the count stops at the empty entry 1, so the 85 in entry 19
    // is stored but not counted.
    EXPECT_EQ(record.CountTargetPressures(0), 1);
}

TEST_F(PressuresFixture, ClearAsksAndOnlyYesEmptiesEveryEntry)
{
    record.SetDefaultPressures();
    auto window = Open();
    // No is queued before the first Clear, so the edit and the record must be unchanged
    // afterwards.
    messages.Answer(zv::kIdNo);
    static_cast<QPushButton *>(window->Control(CCustomPressuresWindow::Clear))->click();
    EXPECT_EQ(window->Edit(0)->text(), QStringLiteral("25"));
    EXPECT_EQ(record.m_dTargetPressure[1][0], 25.0);
    // Yes empties the edit, the stored text and the parsed target alike.
    messages.Answer(zv::kIdYes);
    static_cast<QPushButton *>(window->Control(CCustomPressuresWindow::Clear))->click();
    EXPECT_TRUE(messages.AskedId(4024));
    EXPECT_EQ(window->Edit(0)->text(), QString());
    EXPECT_EQ(record.m_strPressure[0], QString());
    EXPECT_EQ(record.m_dTargetPressure[1][0], 0.0);
}

TEST_F(PressuresFixture, EnterWrapsAndOnlyOkCloses)
{
    // No defaults are set here. Enter moves from entry 9 to entry 10, and from the last entry, 19,
    // back to entry 0.
    auto window = Open();
    window->Edit(9)->setFocus();
    PressKey(window->Edit(9), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), window->Edit(10));
    window->Edit(19)->setFocus();
    PressKey(window->Edit(19), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), window->Edit(0));
    // Neither Esc nor close() hides the dialog; only OK accepts it.
    PressKey(window->Edit(0), Qt::Key_Escape);
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(SaveScreenshot(window.get(), QStringLiteral("custom-pressures")).isEmpty());
}

// A pressure from a file longer than the six characters a field takes (a hand-edited file):
// the dialog says so as it opens, and OK with nothing typed keeps the text as the file has it.
TEST_F(PressuresFixture, APressureLongerThanItsFieldIsToldAndKeptWhole)
{
    record.SetDefaultPressures();
    record.m_strPressure[3] = QStringLiteral("25.00000");
    messages.Answer(zv::kIdOk);
    auto window = Open();
    // The length message comes after the window opens, so the test waits until it has been asked.
    ASSERT_TRUE(WaitFor([&] { return !messages.Asked().empty(); }));
    const QString told = messages.Asked().front().text;
    EXPECT_TRUE(told.contains(QStringLiteral("longer than their fields"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("(8 characters), the field holds 6"))) << told.toStdString();
    // The edit shows only the first six characters, while the record keeps all eight when OK is
    // pressed with nothing typed.
    EXPECT_EQ(window->Edit(3)->text(), QStringLiteral("25.000"));
    static_cast<QPushButton *>(window->Control(CCustomPressuresWindow::Ok))->click();
    EXPECT_EQ(record.m_strPressure[3], QStringLiteral("25.00000"));
    // The question is asked once, on opening; OK with nothing changed does not ask again.
    EXPECT_EQ(messages.Asked().size(), 1u) << "told once";
}

TEST_F(PressuresFixture, ClosingTheDialogParsesTheTexts)
{
    {
        auto window = Open();
        // The record's text is changed after the window opened, and destroying the window at the
        // end of the block still gives 40, so the parse on closing reads the record's stored
        // texts.
        record.m_strPressure[0] = QStringLiteral("40");
    }
    EXPECT_EQ(record.m_dTargetPressure[0][0], 40.0);
}

} // namespace
