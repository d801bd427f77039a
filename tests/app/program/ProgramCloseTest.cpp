// The program closed by the user while a test runs: the fan is brought to rest before
// anything else, the only question is whether to save the changed test, what the user saved
// before stays as it was, and the window closes without waiting out the device job the engine
// was in. A close given up at the save box has still ended the run it stopped.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/ui/CMainFrame.h"
#include "app/ui/COstrun1View.h"
#include "common/CThreadWaits.h"
#include "testinfo/ui/CTestSettingsWindow.h"
#include "testrun/CTestGraph1.h"
#include "testrun/ui/CTestScreenWindow.h"
#include "tests/app/program/CProgramDriver.h"
#include "tests/app/program/ProgramFixture.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/WaitFor.h"

using namespace ProgramDriver;

namespace {

// What the gauge receives as a fan at rest: the close's own stop, or the run's lowest speed.
constexpr int kFanAtRest = 40;

struct ProgramClose : ProgramFixture {
    void SetUp() override
    {
        ASSERT_TRUE(rig.gauge.Ok());
        ASSERT_TRUE(StartProgram());
        ASSERT_NE(NewTestToScreen(CTestSettingsWindow::Auto), nullptr);
        ASSERT_TRUE(WaitFor([&] { return Screen() && Status() == QStringLiteral("Idle - Monitoring"); }, 60000))
            << Status().toStdString();
        folder = CTestEnvironment::NewFolder(QStringLiteral("close"));
    }

    // A depressurisation test run to its first points with the fan blowing; then File > Exit as
    // the next point's collection zeroes the gauge, the save question answered with `answer`
    // (when it comes). True when the window closed.
    bool ExitDuringARun(const QString &answer)
    {
        CTestGraph1 *graph = frame->View()->TestGraph();
        if (!StartTest(true))
            return false;
        if (!WaitFor(
                [&] {
                    const TestRunSnapshot run = graph->Snapshot();
                    return run.pointCount[1] >= 2 && run.phase == RunPhase::Adjusting &&
                           rig.gauge.FanSpeed() > kFanAtRest;
                },
                kRunLimitMs)) {
            ADD_FAILURE() << "no point measured with the fan blowing: " << Status().toStdString();
            return false;
        }
        // From here the gauge echoes a zeroing and never reports it: the next point's zeroing
        // holds the engine in a device job that, unless the close cuts it short, runs out its
        // whole wait (three tries of 3.5 s against a wait of 10 s).
        const int zeroed = rig.gauge.AutoZeroCount();
        rig.gauge.SetAutoZero(0, 0);
        if (!WaitFor([&] { return rig.gauge.AutoZeroCount() > zeroed; }, kRunLimitMs)) {
            ADD_FAILURE() << "the gauge was not zeroed for the next point: " << Status().toStdString();
            return false;
        }
        answers.On(QStringLiteral("Test information"), [this, answer](QWidget *w) {
            ++asked;
            fanWhenAsked = rig.gauge.FanSpeed();
            Click(Button(w, answer));
        });
        const unsigned runOut = CThreadWaits::DeviceJobsRunOut();
        if (!Trigger(frame, QStringLiteral("File/Exit")) || !WaitFor([&] { return !frame->isVisible(); }, kRunLimitMs))
            return false;
        // The close stops the fan only once the engine's thread has ended and been joined: the
        // zeroing it waited on was cut short, not waited out, however slow the machine.
        EXPECT_EQ(CThreadWaits::DeviceJobsRunOut(), runOut) << "the close waited out a device job";
        EXPECT_LE(rig.gauge.FanSpeed(), kFanAtRest) << "the fan was left running";
        // A run's own questions are not asked: the program is closing.
        EXPECT_FALSE(answers.Answered().contains(QStringLiteral("This will end testing.")));
        EXPECT_FALSE(answers.Answered().contains(QStringLiteral("Communication lost.")));
        return true;
    }

    QString folder;
    int asked = 0;
    int fanWhenAsked = -1;
};

} // namespace

// Saved just before the run: nothing the user typed has changed since, so the exit asks
// nothing, and the file saved stays as it was.
TEST_F(ProgramClose, ExitDuringARunOfASavedTestAsksNothingAndKeepsTheFile)
{
    const QString saved = folder + QStringLiteral("/before-run.bld");
    const QString savedText = SaveAsPath(saved);
    ASSERT_FALSE(savedText.isEmpty());
    ASSERT_TRUE(ExitDuringARun(QStringLiteral("No"))) << Status().toStdString();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(TestFileText(saved), savedText) << "the file saved before the run changed";
}

// Never saved: the exit asks once whether to save the test, with the fan already at rest;
// Yes saves it through the file dialog before the program ends.
TEST_F(ProgramClose, ExitDuringARunOfAnUnsavedTestStopsTheFanThenAsksToSaveIt)
{
    const QString saved = folder + QStringLiteral("/at-exit.bld");
    AnswerFileDialogWith(saved);
    ASSERT_TRUE(ExitDuringARun(QStringLiteral("Yes"))) << Status().toStdString();
    EXPECT_EQ(asked, 1);
    EXPECT_LE(fanWhenAsked, kFanAtRest) << "the fan was still running at the question";
    EXPECT_FALSE(TestFileText(saved).isEmpty()) << "the test was not saved at the exit";
}

// --- the close given up at the save box ------------------------------------------------------

namespace {

enum class RunKind { Test, Cruise };

// A short depressurisation test completed first; then a second test or a cruise runs with the
// fan blowing when File > Exit is chosen, the save question answered Yes and the save box left
// with Esc. The close has stopped the fan and the devices before it asked, and that ended the
// run: the program stays open with the screen idle, the gauge found again and read, the tests
// completed before kept, and nothing told of a failure (no one failed: the program let the
// gauge go itself).
struct ProgramCloseGivenUp : ProgramFixture, ::testing::WithParamInterface<RunKind> {
    void SetUp() override
    {
        ASSERT_TRUE(rig.gauge.Ok());
        ASSERT_TRUE(StartProgram());
        customTargets = {40, 50, 60};
        answers.OnClick(QStringLiteral("WARNING! Less than seven data points"), QStringLiteral("OK"));
        answers.OnClick(QStringLiteral("WARNING! The maximum building pressure"), QStringLiteral("OK"));
        ASSERT_NE(NewTestToScreen(CTestSettingsWindow::Auto), nullptr);
        graph = frame->View()->TestGraph();
        ASSERT_TRUE(StartTest(true)) << Status().toStdString();
        ASSERT_TRUE(RunsToItsEnd(1)) << Status().toStdString();
        pointsOfTheFirstTest = Run().pointCount[1];
    }

    TestRunSnapshot Run() const { return graph->Snapshot(); }
    QString Caption(int id) const { return static_cast<QAbstractButton *>(Screen()->Control(id))->text(); }

    // The second test, or a cruise at 50 Pa, under way with the fan blowing.
    bool RunWithTheFanBlowing(RunKind kind)
    {
        if (kind == RunKind::Test) {
            answers.OnClick(QStringLiteral("will be combined on the graph"), QStringLiteral("Proceed with Test"), true);
            if (!StartTest(true))
                return false;
            // Its opening zero flow and the first target measured: on to the next one.
            return WaitFor(
                [&] {
                    const TestRunSnapshot run = Run();
                    return run.pointCount[1] >= pointsOfTheFirstTest + 2 && run.phase == RunPhase::Adjusting &&
                           rig.gauge.FanSpeed() > kFanAtRest;
                },
                180000);
        }
        AnswerCruiseDialog(false, QStringLiteral("50"));
        if (!PressWhenOffered([this] { return Screen() ? Screen()->Control(CTestScreenWindow::Cruise) : nullptr; }))
            return false;
        return WaitFor([&] { return Run().phase == RunPhase::Cruising && rig.gauge.FanSpeed() > kFanAtRest; }, 120000);
    }

    CTestGraph1 *graph = nullptr;
    int pointsOfTheFirstTest = -1;
};

} // namespace

TEST_P(ProgramCloseGivenUp, EscInTheSaveBoxLeavesTheScreenIdleWithTheGaugeFoundAgain)
{
    ASSERT_TRUE(RunWithTheFanBlowing(GetParam())) << Status().toStdString();
    int fanWhenAsked = -1;
    int pointsWhenAsked = -1;
    answers.On(
        QStringLiteral("Test information"),
        [&](QWidget *w) {
            fanWhenAsked = rig.gauge.FanSpeed();
            pointsWhenAsked = Run().pointCount[1];
            rig.gauge.ResetLargestFanSpeed();
            Click(Button(w, QStringLiteral("Yes")));
        },
        true);
    // The devices have been let go by now: the readings counted from here are the gauge found again.
    int readingsBefore = -1;
    answers.On(
        QStringLiteral("Save Building Test File"),
        [&](QWidget *w) {
            readingsBefore = rig.gauge.ReadingCount();
            Key(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Escape);
        },
        true);
    ASSERT_TRUE(Trigger(frame, QStringLiteral("File/Exit")));
    ASSERT_TRUE(WaitFor([&] { return answers.Answered().contains(QStringLiteral("Save Building Test File")); }))
        << Status().toStdString();
    EXPECT_TRUE(frame->isVisible()) << "the program closed although its save was cancelled";
    EXPECT_LE(fanWhenAsked, kFanAtRest) << "the fan was still running at the question";

    // The screen idle, its buttons those of no run, and the gauge read again.
    ASSERT_TRUE(WaitFor(
        [&] {
            return Run().phase == RunPhase::Idle && Status() == QStringLiteral("Idle - Monitoring") &&
                   rig.gauge.ReadingCount() > readingsBefore + 20;
        },
        60000))
        << Status().toStdString() << ", readings " << rig.gauge.ReadingCount() - readingsBefore;
    EXPECT_EQ(Caption(CTestScreenWindow::StartStop), QStringLiteral("Start Test"));
    EXPECT_EQ(Caption(CTestScreenWindow::Cruise), QStringLiteral("Cruise"));
    EXPECT_EQ(Run().cruiseMode, 0);
    EXPECT_TRUE(Run().devicesLive);
    EXPECT_LE(rig.gauge.LargestFanSpeed(), kFanAtRest) << "the fan ran again after the close was given up";
    // What the close would have saved stays: the completed test, and the readings of the run
    // it ended (a test started next offers to remove them, as after any run without its end).
    EXPECT_EQ(CompletedTests(), 1);
    EXPECT_EQ(Run().completedTests[1], 1);
    EXPECT_EQ(Run().pointCount[1], pointsWhenAsked);
    EXPECT_GE(Run().pointCount[1], pointsOfTheFirstTest);
    // No failure told: the program let the gauge go, nothing failed.
    EXPECT_TRUE(answers.Unexpected().isEmpty()) << answers.Unexpected().join(QStringLiteral(" / ")).toStdString();
    EXPECT_FALSE(answers.Answered().contains(QStringLiteral("Communication lost.")));

    // The program still closes: Exit, and No to the save.
    answers.OnClick(QStringLiteral("Test information"), QStringLiteral("No"), true);
    ASSERT_TRUE(Trigger(frame, QStringLiteral("File/Exit")));
    EXPECT_TRUE(WaitFor([&] { return !frame->isVisible(); }, 30000));
}

INSTANTIATE_TEST_SUITE_P(Runs, ProgramCloseGivenUp, ::testing::Values(RunKind::Test, RunKind::Cruise),
                         [](const ::testing::TestParamInfo<RunKind> &info) {
                             return info.param == RunKind::Test ? std::string("Test") : std::string("Cruise");
                         });
