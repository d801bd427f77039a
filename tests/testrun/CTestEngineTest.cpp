// The test engine, headless, against the simulated building: whole tests in both
// directions and the engine's decisions, from the fan command to the stored result.
#include <gtest/gtest.h>

#include "resources/StringIds.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/testrun/sim/CScriptedPrompts.h"
#include "tests/testrun/sim/CSimBuilding.h"
#include "testrun/CTestSession.h"

namespace {

struct EngineRig {
    EngineRig()
    {
        messages.AnswerAllWith(zv::kIdOk);
        graph.SetEngineSeams(&sim, &sim, &prompts);
        graph.m_nGauges = 1;
        graph.m_nGaugeChannels[0] = 2;
        graph.m_nChannelsInUse = 2;
        auto &settings = session.pages.m_TestSettings;
        settings.m_chTestMode[0] = QLatin1Char('P');
        settings.m_chTestMode[1] = QLatin1Char('D');
        settings.m_chTestMethod[0] = settings.m_chTestMethod[1] = QLatin1Char('A');
        settings.m_nTestMethod = 1;
        prompts.m_Recalculate = [this](int t) { session.runLink.RecalculateResults(t); };
        graph.RestartAutoZeroTimer();
    }

    // Starts a test of direction t and steps it until it ends (or maxSteps).
    bool RunTest(int t, int maxSteps = 20000)
    {
        graph.m_nCurrentDirection = t;
        sim.m_bDepressurise = t;
        if (!graph.StartTestSequence())
            return false;
        for (int i = 0; i < maxSteps && graph.m_bRunning; ++i)
            graph.AutoTestStep();
        return !graph.m_bRunning;
    }

    CScriptedMessages messages;
    CTestSession session;
    CTestGraph1 &graph = session.graph;
    CSimBuilding sim;
    CScriptedPrompts prompts{graph, sim};
};

} // namespace

// A whole automatic test in each direction with the default targets: two zero-flow
// readings around ten points, one station, the fit close to the building's own exponent.
TEST(TestEngine, WholeAutomaticTestInBothDirections)
{
    EngineRig rig;
    rig.prompts.m_nStartRing = 2;
    for (int t = 0; t < 2; ++t) {
        SCOPED_TRACE(t);
        ASSERT_TRUE(rig.RunTest(t));
        CTestGraph1 &g = rig.graph;
        EXPECT_EQ(g.m_nCompletedTests[t], 1);
        ASSERT_EQ(g.m_nPointCount[t], 12);
        EXPECT_EQ(g.m_nRingCode[t][0], kZeroFlowRing);
        EXPECT_EQ(g.m_nRingCode[t][11], kZeroFlowRing);
        for (int i = 1; i <= 10; ++i) {
            EXPECT_EQ(g.m_dPointTarget[t][i], 20.0 + 5.0 * i);
            const double deltaP = std::fabs(g.m_dBuildingPressure[t][i] - rig.sim.m_dBaseline);
            EXPECT_NEAR(deltaP, g.m_dPointTarget[t][i], 3.0) << i;
            EXPECT_GT(g.m_dFlow[t][i], 0.0);
            EXPECT_GE(g.m_nRingCode[t][i], 0);
        }
        EXPECT_NEAR(g.m_dBuildingPressure[t][0], rig.sim.m_dBaseline, 0.1);
        EXPECT_NEAR(g.m_dZeroFlowAvgPre[t][0], rig.sim.m_dBaseline, 0.1);
        // The building is still settling from 70 Pa in the first second after the fan stops.
        EXPECT_NEAR(g.m_dZeroFlowAvgPost[t][0], rig.sim.m_dBaseline, 0.6);
        EXPECT_EQ(g.m_nStationStart[t][0], 0);
        EXPECT_EQ(g.m_nStationLength[t][0], 12);
        EXPECT_NEAR(g.m_dTestN[t], rig.sim.m_dLeakageN, 0.03);
        EXPECT_TRUE(rig.session.results.IsValid(t, RQ_FlowExponent));
        EXPECT_FALSE(g.m_bRunning);
        EXPECT_EQ(rig.sim.m_nFanCommand, 0);
    }
    EXPECT_EQ(rig.session.graph.GetTestsPresent(), 2);
    // Ring B cannot make 25 Pa of fan pressure at the first target: the engine asks for C.
    ASSERT_FALSE(rig.prompts.m_RingsAsked.empty());
    EXPECT_EQ(rig.prompts.m_RingsAsked.front(), 3);
    EXPECT_EQ(rig.prompts.m_RingCaptions.front(), QStringLiteral("Install Ring C and press here to continue test."));
    EXPECT_EQ(rig.prompts.m_nRecalculations, 2);
    EXPECT_EQ(rig.prompts.m_EnvModes, (std::vector<int>{1, 2, 1, 2}));
}
