// The waits of a program test end as soon as the run they wait on can no longer give what
// they wait for: a box no rule of the test knows (the "Communication lost." of a gauge that
// stopped answering) ends the wait at once, and the failure says why.
#include <gtest/gtest.h>

#include <string>

#include <QStringList>

#include "testinfo/ui/CTestSettingsWindow.h"
#include "tests/app/program/CProgramDriver.h"
#include "tests/app/program/ProgramFixture.h"
#include "tests/support/WaitFor.h"

namespace {

struct ProgramWait : ProgramFixture {};

} // namespace

// An automatic test whose gauge stops answering while the fan is adjusted: the program's byte
// time-out ends the run with "Communication lost.", which this test has no rule for. The wait
// for the run's end ends on that box, not on its limit, and prints the box's text, the run's
// status and phase, and the bytes last carried between the program and the gauge.
TEST_F(ProgramWait, AWaitTheRunCanNoLongerMeetEndsOnTheBoxThatEndedItAndSaysWhy)
{
    ASSERT_TRUE(StartProgram());
    ASSERT_NE(NewTestToScreen(CTestSettingsWindow::Auto), nullptr);
    ASSERT_TRUE(StartTest(true)) << Status().toStdString();
    ASSERT_TRUE(WaitFor([&] { return Status().startsWith(QStringLiteral("Adjusting Fan")); }, 120000))
        << Status().toStdString();
    rig.gauge.SetMode(CPtyInstrument::Mode::Silent);

    testing::internal::CaptureStderr();
    const WaitResult ended = RunsToItsEnd(1);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ended.end, WaitEnd::kProblem) << "the wait did not end on the box";
    for (const char *told : {"problem no wait can outlive", "Communication lost.", "status \"", "phase ",
                             "the gauge's last exchange ", ", answering nothing"})
        EXPECT_NE(printed.find(told), std::string::npos) << told << " not in:\n" << printed;
    // Every later wait of the test ends on it too.
    EXPECT_EQ(WaitFor([] { return false; }, 240000).end, WaitEnd::kProblem);

    // The box is this test's own case: once taken here it ends no wait and fails no test, and a
    // wait runs to its limit again.
    const QStringList unexpected = answers.TakeUnexpected();
    ASSERT_EQ(unexpected.size(), 1) << unexpected.join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(unexpected[0].contains(QStringLiteral("Communication lost."))) << unexpected[0].toStdString();
    testing::internal::CaptureStderr();
    const WaitResult after = WaitFor([] { return false; }, 50);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(after.end, WaitEnd::kLimit);
}
