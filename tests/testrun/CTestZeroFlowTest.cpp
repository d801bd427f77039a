// The zero-flow measurement, headless, on the engine's thread: its statistics, and the live
// texts it and the end of a test leave on screen.
#include <atomic>

#include <gtest/gtest.h>

#include "testrun/CTestScreenState.h"
#include "tests/testrun/EngineOnThread.h"

// p(+), p(-) and p0 of the zero-flow measurements of one station.
TEST(TestEngine, ZeroFlowStatistics)
{
    {
        // The screen as the run left it: the first reading after the end, before idle
        // monitoring shows the gauge (and no p0) again. Written on the engine's thread: the
        // snapshot first, then the flag that hands it over.
        std::atomic<bool> ended{false};
        TestRunSnapshot run;
        EngineOnThread rig;
        rig.sim.m_dBaseline = 5.0;
        rig.onReading = [&](int) {
            const TestRunSnapshot now = rig.Run();
            if (!now.Running() && now.completedTests[0] == 1 && !ended) {
                run = now;
                ended = true;
            }
        };
        rig.Start();
        ASSERT_TRUE(rig.RunTest(0));
        ASSERT_TRUE(WaitFor([&] { return ended.load(); }, 30000)) << "a reading after the end";
        rig.Data([&](const CTestDataModel &d) {
            double pre = 0.0;
            double post = 0.0;
            for (int k = 0; k < 30; ++k) {
                pre += d.m_dBaselinePre[0][0][k];
                post += d.m_dBaselinePost[0][0][k];
            }
            EXPECT_NEAR(d.m_dZeroFlowPlusPre[0][0], pre / 30, 1e-9);
            EXPECT_EQ(d.m_dZeroFlowMinusPre[0][0], 0.0); // no reading at or below 0
            EXPECT_NEAR(d.m_dZeroFlowAvgPre[0][0], pre / 30, 1e-9);
            EXPECT_NEAR(d.m_dBuildingPressure[0][0], pre / 30, 1e-9);
            // The closing reading holds its own mean only.
            EXPECT_NEAR(d.m_dBuildingPressure[0][11], post / 30, 1e-9);
            EXPECT_NEAR(d.m_dZeroFlowAvgPost[0][0], post / 30, 1e-9);
            // p0 is the mean over both measurements: the closing one goes on counting.
            EXPECT_NEAR(run.live.baseline.value_or(0.0), (pre + post) / 60, 1e-9);
        });
    }
    {
        SCOPED_TRACE("a reading of exactly 0 counts on both sides");
        EngineOnThread zero;
        zero.sim.m_dNoise = 0.0;
        zero.sim.m_dBaseline = 0.0;
        zero.prompts.m_bAbandonAtRingType = true;
        zero.Start();
        EXPECT_FALSE(zero.StartTest(0));
        EXPECT_EQ(zero.prompts.m_nRingTypeAsked, 1);
        zero.Data([](const CTestDataModel &d) {
            EXPECT_EQ(d.m_dZeroFlowPlusPre[0][0], 0.0);
            EXPECT_EQ(d.m_dZeroFlowMinusPre[0][0], 0.0);
            EXPECT_EQ(d.m_nPointCount[0], 0); // the ring dialog abandoned: nothing stored
        });
    }
    {
        SCOPED_TRACE("a reading above the high-pressure limit opens the pause dialog; Proceed keeps it");
        EngineOnThread high;
        high.sim.m_dNoise = 0.0;
        high.sim.m_dBaseline = 95.0;
        high.prompts.m_PauseAnswers = std::deque<int>(30, 11);
        high.prompts.m_bAbandonAtRingType = true;
        high.Start();
        EXPECT_FALSE(high.StartTest(0));
        EXPECT_EQ(high.prompts.m_PauseIds.size(), 30u);
        EXPECT_DOUBLE_EQ(high.Data([](const CTestDataModel &d) { return d.m_dZeroFlowAvgPre[0][0]; }), 95.0);
    }
}

// The closing zero flow is measured with the fan covered: the run's last flow, fan, building
// and air change texts are not left on screen; after the test the two pressure texts are
// blank.
TEST(TestEngine, ZeroFlowAndTheEndEmptyTheLiveTexts)
{
    QString shownBefore;
    QString shownDuring = QStringLiteral("not measured");
    // Written on the engine's thread: the snapshot first, then the flag that hands it over.
    std::atomic<bool> ended{false};
    TestRunSnapshot after;
    EngineOnThread rig;
    // The texts the screen makes of the published run.
    auto shown = [](const TestRunSnapshot &run, bool airChange) {
        return TestScreenTexts::Flow(run) +
               (airChange ? TestScreenTexts::AirChangeRate(run.live.airChangeRate) : QString()) +
               TestScreenTexts::Pressure(run.live.fanPressure) + TestScreenTexts::Pressure(run.live.buildingPressure);
    };
    rig.onReading = [&](int) {
        const TestRunSnapshot run = rig.Run();
        if (run.Running() && run.phase != RunPhase::ZeroFlow && run.step > 0)
            shownBefore = shown(run, false);
        if (run.phase == RunPhase::ZeroFlow && run.step > 0 && shownDuring == QStringLiteral("not measured"))
            shownDuring = shown(run, true);
        // The screen as the run left it: the first reading after the end, before idle
        // monitoring shows the gauge again.
        if (!run.Running() && run.completedTests[0] == 1 && !ended) {
            after = run;
            ended = true;
        }
    };
    rig.Start();
    ASSERT_TRUE(rig.RunTest(0));
    ASSERT_EQ(rig.Run().completedTests[0], 1) << rig.Story();
    ASSERT_TRUE(WaitFor([&] { return ended.load(); }, 30000)) << "a reading after the end";
    EXPECT_EQ(TestScreenTexts::Pressure(after.live.fanPressure), QString());
    EXPECT_EQ(TestScreenTexts::Pressure(after.live.buildingPressure), QString());
    EXPECT_EQ(TestScreenTexts::Flow(after), QString());
    rig.Stop();
    EXPECT_FALSE(shownBefore.isEmpty());
    EXPECT_EQ(shownDuring, QString());
}
