// A gauge that stalls now and then during a test of the program as it ships, and then answers
// in order, as a real one does: each late answer costs the exchange it belonged to, never the
// run.
#include <gtest/gtest.h>

#include <cmath>

#include "testinfo/ui/CTestSettingsWindow.h"
#include "tests/app/program/CProgramDriver.h"
#include "tests/app/program/ProgramFixture.h"
#include "tests/support/RigByteTimeout.h"
#include "tests/support/WaitFor.h"

using namespace ProgramDriver;

// An automatic depressurisation test whose gauge stalls three times, each time past the byte
// time-out the program waits (held from when the gauge got the command, so the program has
// timed out whatever the machine's speed, unless it only began to wait after that): on a fan
// command while the fan is adjusted, on a reading while a point is sampled and on a reading of
// the closing zero flow. The test runs to its results and keeps its points.
TEST_F(ProgramRun, AGaugeThatStallsThreeTimesDuringATestStillGivesItsResults)
{
    StartProgram();
    ASSERT_NE(NewTestToScreen(CTestSettingsWindow::Auto), nullptr);
    ASSERT_TRUE(StartTest(true)) << Status().toStdString();

    struct Stall {
        const char *during; // the status that arms it
        std::uint8_t command;
        int lateMs; // past the byte time-out
    };
    const Stall stalls[] = {
        {"Adjusting Fan", 0x10, 250},                // the fan command: its value bytes must follow it whole
        {"Sampling Data", 0x01, 350},                // a reading of channel A
        {"Measuring Zero Flow Pressure", 0x02, 450}, // a reading of channel B, the closing zero flow
    };
    for (int k = 0; k < 3; ++k) {
        const Stall &s = stalls[k];
        SCOPED_TRACE(s.during);
        ASSERT_TRUE(WaitFor([&] { return Status().startsWith(QLatin1String(s.during)); }, kRunLimitMs))
            << RunShown().toStdString();
        rig.gauge.StallOnce(s.command, kRigByteTimeoutMs + s.lateMs);
        ASSERT_TRUE(WaitFor([&] { return rig.gauge.Stalls() == k + 1; }, kRunLimitMs)) << RunShown().toStdString();
    }

    ASSERT_TRUE(RunsToItsEnd(1)) << RunShown().toStdString();
    const QString text = SaveAs(QStringLiteral("Stalling gauge.bld"));
    ASSERT_FALSE(text.isEmpty());
    EXPECT_GT(FileValue(text, QStringLiteral("D_Station_count:")).toInt(), 0);
    const double q50 = rig.LeakageC() * std::pow(50.0, rig.LeakageN());
    EXPECT_NEAR(FileValue(text, QStringLiteral("D_Q_at_Selected_Pressure:")).toDouble(), q50, 0.01 * q50);
}
