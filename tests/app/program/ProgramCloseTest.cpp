// The program closed by the user while a test runs: the fan is brought to rest before
// anything else, the only question is whether to save the changed test, what the user saved
// before stays as it was, and the window closes without waiting past the engine's limit.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>

#include "app/ui/CMainFrame.h"
#include "app/ui/COstrun1View.h"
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

    // A depressurisation test run to its first points with the fan blowing; then File > Exit,
    // the save question answered with `answer` (when it comes). True when the window closed.
    bool ExitDuringARun(const QString &answer)
    {
        CTestGraph1 *graph = frame->View()->TestGraph();
        if (!StartTest(true))
            return false;
        if (!WaitFor([&] {
                const TestRunSnapshot run = graph->Snapshot();
                return run.pointCount[1] >= 2 && run.phase == RunPhase::Adjusting && rig.gauge.FanSpeed() > kFanAtRest;
            }, 180000)) {
            ADD_FAILURE() << "no point measured with the fan blowing: " << Status().toStdString();
            return false;
        }
        answers.On(QStringLiteral("Test information"), [this, answer](QWidget *w) {
            ++asked;
            fanWhenAsked = rig.gauge.FanSpeed();
            Click(Button(w, answer));
        });
        QElapsedTimer closing;
        closing.start();
        if (!Trigger(frame, QStringLiteral("File/Exit")) || !WaitFor([&] { return !frame->isVisible(); }, 30000))
            return false;
        // The close stops the fan only once the engine's thread has ended and been joined: its
        // exchange with the gauge is cut short, so that takes less than a device job's wait.
        EXPECT_LT(closing.elapsed(), 10000);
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
