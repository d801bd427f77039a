// Presses given in the moment between a press and the run's answer, on the program as it ships:
// from the press of Start Test the screen is the run's (no page left, no data cleared, no
// conditions edited with a start going on behind it, no menu command that needs an idle program)
// until the start is under way or given up; a ring picked as a run ends shows only until the
// run has said it did not take it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "app/ui/CMainFrame.h"
#include "app/ui/COstrun1View.h"
#include "testinfo/ui/CTestSettingsWindow.h"
#include "testrun/CTestGraph1.h"
#include "testrun/CTestScreenState.h"
#include "testrun/ui/CCruiseDialog.h"
#include "testrun/ui/CTestScreenWindow.h"
#include "tests/app/program/CProgramDriver.h"
#include "tests/app/program/ProgramFixture.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/MenuItems.h"
#include "tests/support/WaitFor.h"

using namespace ProgramDriver;
using Win = CTestScreenWindow;

namespace {

const QString kCombine = QStringLiteral("Data from more than one test");
const QString kClearAll = QStringLiteral("This will clear all of the Current Test Data.");
const QString kConditions = QStringLiteral("CEnvironmentalConditionsWindow");

struct ProgramPress : ProgramFixture {
    void SetUp() override
    {
        ASSERT_TRUE(rig.gauge.Ok());
        ASSERT_TRUE(StartProgram());
    }

    // A test of both directions, one station each, opened from its file and shown on the test
    // screen once the screen offers everything an idle screen with tests offers.
    void OpenTestedFileOnScreen()
    {
        OpenFile(CTestEnvironment::SourceDir() +
                 QStringLiteral("/tests/testrun/session-corpus/two-directions-automatic.bld"));
        ASSERT_TRUE(Trigger(frame, QStringLiteral("Test Graph")));
        ASSERT_TRUE(WaitFor([&] { return IdleWithTests(); }, 30000)) << Status().toStdString();
        graph = frame->View()->TestGraph();
    }

    bool Enabled(int id) const { return Screen() && Screen()->Control(id)->isEnabled(); }
    bool IdleWithTests() const
    {
        if (Status() != QStringLiteral("Idle - Monitoring"))
            return false;
        for (int id : {Win::StartStop, Win::Cruise, Win::Clear, Win::EditEnvData, Win::Next, Win::Previous})
            if (!Enabled(id))
                return false;
        return true;
    }
    // What a press of each of these buttons would have done, counted so far.
    int ConditionsBoxes() const { return static_cast<int>(answers.Answered().count(kConditions)); }
    int ClearQuestions() const { return static_cast<int>(answers.Answered().count(kClearAll)); }

    CTestGraph1 *graph = nullptr;
};

// The buttons that a start disables at once, in the order they are pressed after it (those that
// leave the screen last, so that the others are still there to press).
struct Disabled {
    const char *name;
    int id;
};
const Disabled kDisabledByTheStart[] = {
    {"Clear", Win::Clear},
    {"Edit Env. Data", Win::EditEnvData},
    {"Next", Win::Next},
    {"Previous", Win::Previous},
};

} // namespace

// Start Test (or Cruise), then at once (before the screen's next refresh) one of the buttons
// the start disables, and the start given up at its first question: the button shows disabled
// from the press, nothing it does is done, and once the start is given up every button is back.
TEST_F(ProgramPress, AButtonPressedJustAfterAStartGivenUpDoesNothingAndComesBack)
{
    ASSERT_NO_FATAL_FAILURE(OpenTestedFileOnScreen());
    answers.OnClick(kClearAll, QStringLiteral("No"));
    const struct {
        const char *name;
        int start;
        int other; // the start button the start disables
        QString question;
        std::function<void()> giveUp;
    } starts[] = {
        {"Start Test", Win::StartStop, Win::Cruise, kCombine,
         [this] { answers.OnClick(kCombine, QStringLiteral("Cancel Test"), true); }},
        {"Cruise", Win::Cruise, Win::StartStop, QStringLiteral("CCruiseDialog"),
         [this] {
             answers.On(
                 QStringLiteral("CCruiseDialog"),
                 [](QWidget *w) { Click(static_cast<CCruiseDialog *>(w)->Button(CCruiseDialog::CancelCruise)); }, true);
         }},
    };
    for (const auto &start : starts)
        for (const Disabled &c : kDisabledByTheStart) {
            SCOPED_TRACE(std::string(start.name) + ", then " + c.name);
            const auto asked = answers.Answered().count(start.question);
            start.giveUp();
            Click(Screen()->Control(start.start));
            EXPECT_FALSE(Enabled(c.id)) << "still offered after the start was pressed";
            EXPECT_FALSE(Enabled(start.other));
            Click(Screen()->Control(c.id));
            ASSERT_TRUE(WaitFor([&] { return answers.Answered().count(start.question) > asked; }, 30000))
                << Status().toStdString();
            ASSERT_TRUE(WaitFor([&] { return Screen() && IdleWithTests(); }, 30000))
                << "the buttons did not come back; on the screen: " << (Screen() != nullptr);
            EXPECT_EQ(ClearQuestions(), 0);
            EXPECT_EQ(ConditionsBoxes(), 0);
            EXPECT_FALSE(graph->Snapshot().Busy());
        }
}

// Start Test, then at once every button the start disables: none is taken, the start goes on
// (its questions answered) and its run reads the gauge on the test screen.
TEST_F(ProgramPress, ButtonsPressedJustAfterStartTestLeaveTheStartToRunAndRead)
{
    ASSERT_NO_FATAL_FAILURE(OpenTestedFileOnScreen());
    answers.OnClick(kCombine, QStringLiteral("Proceed with Test"), true);
    answers.OnClick(kClearAll, QStringLiteral("No"));
    Click(Screen()->Control(Win::StartStop));
    for (const Disabled &c : kDisabledByTheStart) {
        EXPECT_FALSE(Enabled(c.id)) << c.name;
        if (Screen())
            Click(Screen()->Control(c.id));
    }
    ASSERT_TRUE(WaitFor([&] { return graph->Snapshot().phase == RunPhase::Adjusting; }, 120000))
        << Status().toStdString();
    // The run reads the gauge and the test screen shows it adjusting the fan (between two
    // targets it may ask about the ring first: the status waits for the operator meanwhile).
    const int readings = rig.gauge.ReadingCount();
    EXPECT_TRUE(WaitFor(
        [&] {
            return rig.gauge.ReadingCount() >= readings + 20 && Screen() &&
                   Status().startsWith(QStringLiteral("Adjusting Fan"));
        },
        60000))
        << "read " << rig.gauge.ReadingCount() - readings << "; " << Status().toStdString();
    ASSERT_NE(Screen(), nullptr) << "the test screen was left";
    EXPECT_EQ(ConditionsBoxes(), 1); // the start's own
    EXPECT_EQ(ClearQuestions(), 0);
    for (const Disabled &c : kDisabledByTheStart)
        EXPECT_FALSE(Enabled(c.id)) << c.name;
    // Ended as the engineer ends it.
    answers.OnClick(QStringLiteral("This will end testing."), QStringLiteral("Yes"), true);
    answers.OnClick(QStringLiteral("retain"), QStringLiteral("No"), true);
    Click(Screen()->Control(Win::StartStop));
    EXPECT_TRUE(WaitFor([&] { return IdleWithTests(); }, 60000)) << Status().toStdString();
}

// Start Test pressed while the engine is held in its idle pass (the window's thread holds the
// run's lock, which the engine takes for each pass), then the menus that need an idle program:
// File > New Test, Retrieve Existing Test, the Goto pages and COM Port Selection are greyed, and
// Ctrl+O and Ctrl+N open nothing. Let go, the start runs and reads the gauge.
TEST_F(ProgramPress, TheMenusWaitForAStartPressedAsTheScreensButtonsDo)
{
    ASSERT_NO_FATAL_FAILURE(OpenTestedFileOnScreen());
    answers.OnClick(kCombine, QStringLiteral("Proceed with Test"), true);
    const QString fileDialog = QStringLiteral("QFileDialog");
    answers.OnClick(fileDialog, QStringLiteral("Cancel"));
    const QStringList before = answers.Answered();
    // An accelerator on the screen, with the program's window the active one as the engineer's is.
    const auto control = [this](int key) {
        frame->activateWindow();
        QApplication::setActiveWindow(frame);
        Key(Screen() ? Screen()->Control(Win::StartStop) : static_cast<QWidget *>(frame), key, Qt::ControlModifier);
    };
    QStringList offered;
    bool judged = true;
    {
        const CRunDataLock::Guard held(graph->DataLock());
        Click(Screen()->Control(Win::StartStop));
        for (const char *item :
             {"File/New Test", "File/Retrieve Existing Test", "File/New Test with Custom Configuration",
              "Goto/Test Settings", "Goto/Client Information", "Options/COM Port Selection."})
            if (Trigger(frame, QString::fromLatin1(item)))
                offered << QString::fromLatin1(item);
        control(Qt::Key_O);
        control(Qt::Key_N);
        // Whatever a menu item queued runs while the start is still unanswered.
        QCoreApplication::processEvents();
        const TestRunSnapshot run = graph->Snapshot();
        judged = run.Busy() || !graph->StartPending(run);
    }
    EXPECT_FALSE(judged) << "the engine answered the start while it was held";
    EXPECT_TRUE(offered.isEmpty()) << offered.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(answers.Answered().mid(before.size()).count(fileDialog), 0);
    ASSERT_TRUE(WaitFor([&] { return graph->Snapshot().phase == RunPhase::Adjusting; }, 120000))
        << Status().toStdString();
    const int readings = rig.gauge.ReadingCount();
    EXPECT_TRUE(WaitFor([&] { return rig.gauge.ReadingCount() >= readings + 20; }, 60000))
        << "the run does not read: " << rig.gauge.ReadingCount() - readings;
    ASSERT_NE(Screen(), nullptr) << "the test screen was left";
    EXPECT_TRUE(Status().startsWith(QStringLiteral("Adjusting Fan"))) << Status().toStdString();
    EXPECT_EQ(answers.Answered().mid(before.size()).count(fileDialog), 0);
    EXPECT_EQ(answers.Answered().mid(before.size()).count(QStringLiteral("CEquipmentInfoWindow")), 0);
    // Ended as the engineer ends it; idle again, the menus are back.
    answers.OnClick(QStringLiteral("This will end testing."), QStringLiteral("Yes"), true);
    answers.OnClick(QStringLiteral("retain"), QStringLiteral("No"), true);
    Click(Screen()->Control(Win::StartStop));
    ASSERT_TRUE(WaitFor([&] { return IdleWithTests(); }, 60000)) << Status().toStdString();
    control(Qt::Key_O);
    EXPECT_TRUE(WaitFor([&] { return answers.Answered().mid(before.size()).count(fileDialog) == 1; }, 30000))
        << "Ctrl+O opens no file dialog on the idle screen either";
}

// Stop Test, and at once a ring key: the run stops without taking the ring. Once the run says it
// judged the pick, the ring list shows the ring the run has, not the pick.
TEST_F(ProgramPress, ARingPickedAsTheRunEndsLeavesTheListShowingTheRunsRing)
{
    customTargets = {40, 50}; // a short test, which the checks say is one
    answers.OnClick(QStringLiteral("WARNING! Less than seven data points"), QStringLiteral("OK"));
    answers.OnClick(QStringLiteral("WARNING! The maximum building pressure"), QStringLiteral("OK"));
    ASSERT_NE(NewTestToScreen(CTestSettingsWindow::Auto), nullptr);
    graph = frame->View()->TestGraph();
    ASSERT_TRUE(StartTest(true));
    ASSERT_TRUE(WaitFor(
        [&] {
            return graph->Snapshot().phase == RunPhase::Adjusting && Status().startsWith(QStringLiteral("Adjusting"));
        },
        120000))
        << Status().toStdString();
    const TestRunSnapshot run = graph->Snapshot();
    const int ring = run.ring[run.direction];
    const int pick = ring == 1 ? 3 : 1;
    const bool blower = TestScreenState::RingForKey(QLatin1Char('A'), run.fanCode) == 1;
    const char key = blower ? char('A' + pick - 1) : char('0' + pick);
    ASSERT_EQ(TestScreenState::RingForKey(QLatin1Char(key), run.fanCode), pick);
    answers.OnClick(QStringLiteral("This will end testing."), QStringLiteral("Yes"), true);
    answers.OnClick(QStringLiteral("retain"), QStringLiteral("No"), true);
    auto *rings = static_cast<QComboBox *>(Screen()->Control(Win::RingCombo));
    Click(Screen()->Control(Win::StartStop));
    Key(Screen()->Control(Win::Slider), blower ? Qt::Key_A + pick - 1 : Qt::Key_0 + pick);
    EXPECT_EQ(rings->currentIndex(), pick) << "the pick is shown while the run has not judged it";
    ASSERT_TRUE(
        WaitFor([&] { return !graph->Snapshot().Busy() && Status() == QStringLiteral("Idle - Monitoring"); }, 90000))
        << Status().toStdString();
    const int runs = graph->Snapshot().ring[run.direction];
    EXPECT_NE(runs, pick) << "the run took the pick";
    EXPECT_TRUE(WaitFor([&] { return rings->currentIndex() == graph->Snapshot().ring[run.direction]; }, 10000))
        << "the list shows " << rings->currentIndex() << ", the run has " << runs;
}
