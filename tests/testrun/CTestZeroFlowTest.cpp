// The zero-flow measurement, headless: its statistics, and the live texts it and the end
// of a test leave on screen.
#include <gtest/gtest.h>

#include "testrun/CTestScreenState.h"
#include "tests/testrun/EngineRig.h"

// p(+), p(-) and p0 of the zero-flow measurements of one station.
TEST(TestEngine, ZeroFlowStatistics)
{
    EngineRig rig;
    rig.sim.m_dBaseline = 5.0;
    ASSERT_TRUE(rig.RunTest(0));
    CTestGraph1 &g = rig.graph;
    double pre = 0.0;
    double post = 0.0;
    for (int k = 0; k < 30; ++k) {
        pre += g.m_dBaselinePre[0][0][k];
        post += g.m_dBaselinePost[0][0][k];
    }
    EXPECT_NEAR(g.m_dZeroFlowPlusPre[0][0], pre / 30, 1e-9);
    EXPECT_EQ(g.m_dZeroFlowMinusPre[0][0], 0.0); // no reading at or below 0
    EXPECT_NEAR(g.m_dZeroFlowAvgPre[0][0], pre / 30, 1e-9);
    EXPECT_NEAR(g.m_dBuildingPressure[0][0], pre / 30, 1e-9);
    EXPECT_EQ(g.m_nZeroFlowCount, 60); // the closing measurement went on counting
    // p0 is the mean over both measurements; the closing reading holds its own mean only.
    EXPECT_NEAR(g.m_dBuildingPressure[0][11], post / 30, 1e-9);
    EXPECT_NEAR(g.m_dZeroFlowAvgPost[0][0], post / 30, 1e-9);
    EXPECT_NEAR(g.m_dZeroFlowPressure, (pre + post) / 60, 1e-9);

    // A reading of exactly 0 counts on both sides.
    EngineRig zero;
    zero.sim.m_dNoise = 0.0;
    zero.sim.m_dBaseline = 0.0;
    zero.graph.m_nCurrentDirection = 0;
    zero.prompts.m_bAbandonAtRingType = true;
    EXPECT_FALSE(zero.graph.StartTestSequence());
    EXPECT_EQ(zero.graph.m_dZeroFlowPlusPre[0][0], 0.0);
    EXPECT_EQ(zero.graph.m_dZeroFlowMinusPre[0][0], 0.0);
    EXPECT_EQ(zero.graph.m_nPointCount[0], 0); // the ring dialog abandoned: nothing stored

    // A reading above the high-pressure limit opens the pause dialog; Proceed keeps it.
    EngineRig high;
    high.sim.m_dNoise = 0.0;
    high.sim.m_dBaseline = 95.0;
    high.prompts.m_PauseAnswers = std::deque<int>(30, 11);
    high.prompts.m_bAbandonAtRingType = true;
    high.graph.StartTestSequence();
    EXPECT_EQ(high.prompts.m_PauseIds.size(), 30u);
    EXPECT_DOUBLE_EQ(high.graph.m_dZeroFlowAvgPre[0][0], 95.0);
}

// The closing zero flow is measured with the fan covered: the run's last flow, fan, building
// and air change texts are not left on screen; after the test the two pressure texts are
// blank and the live means start again.
TEST(TestEngine, ZeroFlowAndTheEndEmptyTheLiveTexts)
{
    EngineRig rig;
    CTestGraph1 &g = rig.graph;
    QString shownBefore;
    QString shownDuring = QStringLiteral("not measured");
    // The texts the screen makes of the published run.
    auto shown = [&g](bool airChange) {
        const TestRunSnapshot run = RunNow(g);
        return TestScreenTexts::Flow(run) + (airChange ? TestScreenTexts::AirChangeRate(run.live.airChangeRate) : QString()) +
               TestScreenTexts::Pressure(run.live.fanPressure) + TestScreenTexts::Pressure(run.live.buildingPressure);
    };
    rig.sim.m_OnReading = [&](int) {
        if (g.m_bRunning && !g.m_bZeroFlowPhase && g.m_nStep > 0)
            shownBefore = shown(false);
        if (g.m_bZeroFlowPhase && g.m_nStep > 0 && shownDuring == QStringLiteral("not measured"))
            shownDuring = shown(true);
    };
    ASSERT_TRUE(rig.RunTest(0));
    ASSERT_EQ(g.m_nCompletedTests[0], 1);
    EXPECT_FALSE(shownBefore.isEmpty());
    EXPECT_EQ(shownDuring, QString());
    EXPECT_EQ(TestScreenTexts::Pressure(RunNow(g).live.fanPressure), QString());
    EXPECT_EQ(TestScreenTexts::Pressure(RunNow(g).live.buildingPressure), QString());
    EXPECT_EQ(g.m_dLiveBuildingPressure, 0.0);
    EXPECT_EQ(g.m_dLiveFlow, 0.0);
}
