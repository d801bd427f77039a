// The zero-flow pressure entry: statistics as readings are typed, the typed statistics'
// checks on OK, the source switch with its question, Clear Data, Cancel and Enter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "common/Globals.h"
#include "platform/CMessageService.h"
#include "resources/StringIds.h"
#include "testinfo/ui/CBaselineDataEntryWindow.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/testinfo/ui/PageTestSupport.h"
#include "tests/testinfo/CTestRunLinkStub.h"

namespace {
using Win = CBaselineDataEntryWindow;

// Each test fills `record` and `testRun` before calling Open, because the window reads them when
// it is built. A fresh fixture is made for every test, so nothing carries over between tests.
struct BaselineFixture : ::testing::Test {
    CBaselineDataEntry record;
    CTestRunLinkStub testRun;
    CScriptedMessages messages;
    int direction = 0; // the current test the window is opened for
    // Builds the window over the fixture's record, opens it and makes it the active window, so the
    // focus checks and key presses reach it. The returned pointer owns the window, and the window
    // goes away when the test drops it.
    std::unique_ptr<Win> Open()
    {
        auto window = std::make_unique<Win>(record, &testRun, direction);
        window->open();
        QApplication::setActiveWindow(window.get());
        return window;
    }
    // Reads the text a statistic box shows. The tests compare this text rather than the record,
    // because the record is written only on accept.
    static QString Stat(Win &w, int id) { return w.StatEdit(id)->text(); }
};

TEST_F(BaselineFixture, ReadingsGiveTheirStatisticsAsTheyAreTyped)
{
    auto window = Open();
    QPlainTextEdit *pre = window->Readings(true);
    EXPECT_FALSE(window->StatEdit(Win::PreAverage)->isEnabled());
    // The blank line is skipped. The expected values fit these rules: the average is over all
    // readings, (1 + 2 - 0.5) / 3 = 0.83; plus is the mean of the positive readings, (1 + 2) / 2 =
    // 1.50; minus is the mean of the negative ones, -0.5.
    pre->setPlainText(QStringLiteral("1.0\n\n2.0\n-0.5"));
    EXPECT_EQ(Stat(*window, Win::PreAverage), QStringLiteral("0.83"));
    EXPECT_EQ(Stat(*window, Win::PrePlus), QStringLiteral("1.50"));
    EXPECT_EQ(Stat(*window, Win::PreMinus), QStringLiteral("-0.50"));
    // An empty list still shows an average of 0.00, not a blank box.
    pre->setPlainText(QString());
    EXPECT_EQ(Stat(*window, Win::PreAverage), QStringLiteral("0.00"));

    // Typing: letters and blanks are refused, a second Enter at the end is taken back.
    pre->setFocus();
    // The letter and the space are dropped, so only "12" goes in.
    TypeText(pre, QStringLiteral("1a 2"));
    PressKey(pre, Qt::Key_Return, QStringLiteral("\r"));
    PressKey(pre, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(pre->toPlainText(), QStringLiteral("12\n"));
    window->Readings(false)->setPlainText(QStringLiteral("0\n2\n"));
    window->accept();
    // On accept, the trailing newline is not stored.
    EXPECT_EQ(record.m_Record[0].PretestZeroFlowReadings, QStringLiteral("12"));
    // Lines are stored with "\r\n" between them.
    EXPECT_EQ(record.m_Record[0].PosttestZeroFlowReadings, QStringLiteral("0\r\n2"));
    // No reading is negative, so minus is 0.00; the average of 0 and 2 is 1.00.
    EXPECT_EQ(record.m_Record[0].PosttestZeroFlowMinus, QStringLiteral("0.00"));
    EXPECT_EQ(record.m_Record[0].PosttestZeroFlowAverage, QStringLiteral("1.00"));
}

TEST_F(BaselineFixture, TypedStatisticsAreCheckedOnOk)
{
    struct Case {
        const char *avg, *plus, *minus;
        const char *message; // empty: accepted
    };
    // Three blanks count as nothing entered and are accepted, while one filled box alone is not.
    // Plus 2 with minus 3 fails the sign check. An average of 3 lies outside [-1, 2] and is
    // refused; 0.5 lies inside and passes.
    const Case cases[] = {
        {"1", "", "", "Data must be entered into all\npre-test Zero Flow Pressure data fields."},
        {"1", "2", "3", "There is an incorrect sign on p(+) or p(-)"},
        {"3", "2", "-1", "p(avg) must be <= p(+)\nand >= p(-)"},
        {"", "", "", ""},
        {"0.5", "2", "-1", ""},
    };
    // Source 1 is the typed-statistics mode that clicking the gauge button sets, so the statistic
    // boxes can be typed into.
    record.m_Record[0].ZeroFlowDataSource = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.message));
        messages.Clear();
        // The record starts each case at "9". A refused OK must leave it at "9", while an accepted
        // one stores the typed average.
        record.m_Record[0].PretestZeroFlowAverage = QStringLiteral("9");
        auto window = Open();
        window->StatEdit(Win::PreAverage)->setText(QString::fromUtf8(c.avg));
        window->StatEdit(Win::PrePlus)->setText(QString::fromUtf8(c.plus));
        window->StatEdit(Win::PreMinus)->setText(QString::fromUtf8(c.minus));
        // A refused case needs its one message answered in advance, and the window must stay open
        // after it.
        const bool accepted = *c.message == 0;
        if (!accepted)
            messages.Answer(zv::kIdOk);
        window->accept();
        EXPECT_EQ(window->isVisible(), !accepted);
        EXPECT_EQ(record.m_Record[0].PretestZeroFlowAverage, accepted ? QString::fromUtf8(c.avg) : QStringLiteral("9"));
        if (!accepted) {
            ASSERT_EQ(messages.Asked().size(), 1u);
            EXPECT_EQ(messages.Asked()[0].text, QString::fromUtf8(c.message));
        }
    }
}

TEST_F(BaselineFixture, SwitchingTheSourceAsksOnlyWhenStatisticsAreFilled)
{
    auto window = Open();
    auto *gauge = static_cast<QRadioButton *>(window->Control(Win::SourceGauge));
    auto *readings = static_cast<QRadioButton *>(window->Control(Win::SourceReadings));
    // No statistic is filled yet, so the switch asks nothing and moves focus to the first
    // statistic.
    gauge->click(); // nothing typed yet: no question
    EXPECT_TRUE(messages.Asked().empty());
    EXPECT_EQ(record.m_Record[0].ZeroFlowDataSource, 1);
    EXPECT_EQ(QApplication::focusWidget(), window->StatEdit(Win::PreAverage));
    window->StatEdit(Win::PostPlus)->setText(QStringLiteral("1"));

    // Answering No cancels the switch: the gauge stays checked and the typed value is kept.
    messages.Answer(zv::kIdNo);
    readings->click();
    EXPECT_TRUE(gauge->isChecked());
    EXPECT_EQ(Stat(*window, Win::PostPlus), QStringLiteral("1"));
    // Answering Yes clears the statistics, enables the readings box and disables the statistic
    // boxes.
    messages.Answer(zv::kIdYes);
    readings->click();
    EXPECT_TRUE(readings->isChecked());
    EXPECT_EQ(Stat(*window, Win::PostPlus), QString());
    EXPECT_TRUE(window->Readings(true)->isEnabled());
    EXPECT_FALSE(window->StatEdit(Win::PostPlus)->isEnabled());
}

TEST_F(BaselineFixture, CancelPutsBackTheRecordTheDialogOpenedWith)
{
    // The stored readings 1 and 3 give the average of 2.00 shown on open.
    record.m_Record[0].PretestZeroFlowReadings = QStringLiteral("1\r\n3");
    auto window = Open();
    EXPECT_EQ(Stat(*window, Win::PreAverage), QStringLiteral("2.00"));
    window->Readings(true)->setPlainText(QStringLiteral("5"));
    messages.Answer(zv::kIdYes);
    static_cast<QRadioButton *>(window->Control(Win::SourceGauge))->click();
    // Cancel restores the source and the readings the dialog opened with. The average matches the
    // stored readings, not the "5" typed afterwards.
    window->reject();
    EXPECT_EQ(record.m_Record[0].ZeroFlowDataSource, 0);
    EXPECT_EQ(record.m_Record[0].PretestZeroFlowReadings, QStringLiteral("1\r\n3"));
    EXPECT_EQ(record.m_Record[0].PretestZeroFlowAverage, QStringLiteral("2.00"));
}

TEST_F(BaselineFixture, ClearDataAsksAndTheSecondDirectionTakesTheFirstOnesSource)
{
    record.m_Record[0].ZeroFlowDataSource = 1;
    record.m_Record[0].PretestZeroFlowAverage = QStringLiteral("0.5");
    // The window opens for direction 1 while the first direction has a completed test. The gauge
    // check that follows shows the second direction takes the first one's source.
    testRun.m_nCompletedTests = {1, 0};
    direction = 1;
    auto window = Open();
    EXPECT_TRUE(static_cast<QRadioButton *>(window->Control(Win::SourceGauge))->isChecked());
    window->StatEdit(Win::PreAverage)->setText(QStringLiteral("0.1"));
    messages.Answer(zv::kIdYes);
    // Clear Data is answered Yes. It clears only the window's statistics for this direction:
    // record entry 0 keeps its 0.5.
    static_cast<QPushButton *>(window->Control(Win::ClearData))->click();
    EXPECT_TRUE(messages.AskedId(4024));
    EXPECT_EQ(Stat(*window, Win::PreAverage), QString());
    EXPECT_EQ(record.m_Record[1].ZeroFlowDataSource, 1);
    EXPECT_EQ(record.m_Record[0].PretestZeroFlowAverage, QStringLiteral("0.5"));
    // Enter steps through the six statistics and wraps.
    window->StatEdit(Win::PostMinus)->setFocus();
    // Enter on the last statistic wraps round to the first one.
    PressKey(window->StatEdit(Win::PostMinus), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), window->StatEdit(Win::PreAverage));
    // Escape in a statistic box does not close the dialog.
    PressKey(window->StatEdit(Win::PreAverage), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(SaveScreenshot(window.get(), QStringLiteral("zero-flow-entry-gauge")).isEmpty());
    direction = 0;
}

TEST_F(BaselineFixture, Screenshot)
{
    // The stored readings are shown in readings mode for the screenshot.
    record.m_Record[0].PretestZeroFlowReadings = QStringLiteral("1.0\r\n2.0\r\n-0.5");
    auto window = Open();
    EXPECT_FALSE(SaveScreenshot(window.get(), QStringLiteral("zero-flow-entry")).isEmpty());
}

} // namespace
