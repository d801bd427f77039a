// The engine's thread stopped while a gauge has stopped answering in the middle of an exchange
// (it would hang 30 s): the stop cuts the exchange short and joins the thread, so nothing the
// thread uses can go while it still runs; a device that cannot be cut short is waited for; and
// a start after such a stop runs one engine thread, never a second beside a first.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "tests/testrun/EngineOnThread.h"
#include "tests/testrun/EngineThreads.h"

namespace {

// The rig's run under way, and its gauge hanging inside a reading.
void HangInARun(EngineOnThread &rig)
{
    rig.Start();
    ASSERT_TRUE(rig.StartTest(0)) << rig.Story();
    rig.sim.m_bStopAnswering = true;
    ASSERT_TRUE(WaitFor([&] { return rig.sim.m_bHanging.load(); })) << rig.Story();
    ASSERT_EQ(EngineThreads(), 1);
}

} // namespace

TEST(EngineThreadEnd, AStopEndsTheThreadOnlyOnceItIsOutOfItsExchange)
{
    struct Device {
        const char *name;
        bool cancellable;
        int hangMs;
    };
    for (const Device &device : {Device{"cut short", true, 30000}, Device{"not cut short", false, 2000}}) {
        SCOPED_TRACE(device.name);
        EngineOnThread rig;
        rig.sim.m_nHangMs = device.hangMs;
        rig.sim.m_bHangIgnoresCancel = !device.cancellable;
        ASSERT_NO_FATAL_FAILURE(HangInARun(rig));
        QElapsedTimer stopping;
        stopping.start();
        rig.thread.Stop();
        EXPECT_FALSE(rig.sim.m_bHanging.load()) << "the thread was left inside its exchange";
        EXPECT_FALSE(rig.thread.Running());
        EXPECT_EQ(EngineThreads(), 0);
        if (device.cancellable) {
            EXPECT_EQ(rig.sim.m_nHangsCut.load(), 1);
            // Within the wait a device job is given, and far short of the gauge's hang.
            EXPECT_LT(stopping.elapsed(), 10000);
        }
    }
}

TEST(EngineThreadEnd, AStartAfterAStopThatCutAnExchangeRunsOneEngineThread)
{
    EngineOnThread rig;
    ASSERT_NO_FATAL_FAILURE(HangInARun(rig));
    rig.thread.Stop();
    // The gauge answers again, and the screen starts its engine as a cancelled close does,
    // twice over.
    rig.sim.m_bStopAnswering = false;
    rig.thread.Start();
    rig.thread.Start();
    rig.Send(OperatorEvent::kCheckDevices);
    EXPECT_TRUE(rig.WaitForReadings(3)) << "the engine reads its gauge again: " << rig.Story();
    EXPECT_EQ(EngineThreads(), 1);
    rig.thread.Stop();
    EXPECT_EQ(EngineThreads(), 0);
}
