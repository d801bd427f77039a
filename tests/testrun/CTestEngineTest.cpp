// The test engine, headless, against the simulated building: whole tests in both
// directions, from the start's questions to the stored result, and the runs that end on
// their own (a full direction, a building the fan cannot bring to pressure).
#include <algorithm>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "tests/testrun/EngineRig.h"

// A whole automatic test in each direction with the default targets: two zero-flow
// readings around ten points, one station, the fit close to the building's own exponent.
TEST(TestEngine, WholeAutomaticTestInBothDirections)
{
    EngineRig rig;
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
    // The status line while the sensors are zeroed and while a point is collected.
    const auto &statuses = rig.prompts.m_Statuses;
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), QStringLiteral("Auto Zeroing Pressure Sensors")), statuses.end());
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), QStringLiteral("Sampling Data")), statuses.end());
}

// A direction holds 128 points and 32 stations: a test that would pass either is
// refused before anything is written past the tables.
TEST(TestEngine, FullDirectionRefusesFurtherReadings)
{
    {
        SCOPED_TRACE("the tenth point would leave no room for the closing reading");
        EngineRig rig;
        CTestGraph1 &g = rig.graph;
        // One closed station of 117 points.
        g.m_nPointCount[0] = 117;
        g.m_nCompletedTests[0] = 1;
        for (int i = 0; i < 117; ++i) {
            g.m_nRingCode[0][i] = (i == 0 || i == 116) ? kZeroFlowRing : 3;
            g.m_dBuildingPressure[0][i] = i == 0 || i == 116 ? 0.8 : 20.0 + (i % 10) * 5.0;
            g.m_dFlow[0][i] = i == 0 || i == 116 ? 0.0 : 60.0 * std::pow(20.0 + (i % 10) * 5.0, 0.65);
        }
        g.FindStations();
        ASSERT_TRUE(rig.RunTest(0));
        EXPECT_EQ(g.m_nPointCount[0], kMaxPoints);
        EXPECT_EQ(g.m_nRingCode[0][kMaxPoints - 1], kZeroFlowRing);
        EXPECT_EQ(g.m_nCompletedTests[0], 2);
        bool told = false;
        for (const auto &m : rig.messages.Asked())
            told |= m.text.contains(QStringLiteral("128 readings"));
        EXPECT_TRUE(told);
    }
    {
        SCOPED_TRACE("a 33rd station is not started");
        EngineRig rig;
        rig.graph.m_nCompletedTests[0] = kMaxTests;
        rig.graph.m_nPointCount[0] = 0;
        rig.graph.m_nCurrentDirection = 0;
        EXPECT_FALSE(rig.graph.StartTestSequence());
        EXPECT_EQ(rig.graph.m_nCompletedTests[0], kMaxTests);
        EXPECT_EQ(rig.sim.m_nReadings, 0);
        EXPECT_EQ(rig.prompts.m_nRingTypeAsked, 0);
    }
}

// Data_samples of 0, below 0 or not whole cannot make a collection endless.
TEST(TestEngine, DataSamplesAlwaysEnds)
{
    struct Case {
        double samples;
        int count;
    };
    for (const Case c : {Case{0, 1}, Case{-5, 1}, Case{2.5, 2}, Case{std::nan(""), 1}, Case{10, 10}}) {
        TestRunSettings settings;
        settings.dataSamples = c.samples;
        EXPECT_EQ(settings.SampleCount(), c.count) << c.samples;
    }
    EngineRig rig;
    rig.graph.m_Settings.dataSamples = 0.5;
    ASSERT_TRUE(rig.RunTest(0));
    EXPECT_EQ(rig.graph.m_nPointCount[0], 12);
    EXPECT_EQ(rig.graph.m_dBuildingPressureSD[0][5], 0.0); // one reading per point
}

// A leaky building the open fan cannot bring to the higher targets: the points are
// collected at the highest pressure reached, and the history count never goes below 0.
TEST(TestEngine, CollectsAtHighestPressure)
{
    EngineRig rig;
    rig.prompts.m_nStartRing = 0;
    rig.prompts.m_bFitEveryRing = false;
    rig.sim.m_dLeakageC = 2336.0; // at full speed the open fan holds about 40 Pa
    int lowestHistoryCount = 0;
    rig.sim.m_OnReading = [&](int) { lowestHistoryCount = std::min(lowestHistoryCount, rig.graph.m_nHistoryCount); };
    ASSERT_TRUE(rig.RunTest(0));
    EXPECT_GE(lowestHistoryCount, 0);
    EXPECT_EQ(rig.graph.m_nPointCount[0], 12);
    ASSERT_FALSE(rig.prompts.m_TimedIds.empty());
    EXPECT_EQ(rig.prompts.m_TimedIds.front(), Str::WarnCannotReachTargetOpenFan);
    const double highest = rig.sim.SteadyDeltaP(16127, 0);
    EXPECT_NEAR(rig.graph.m_dBuildingPressure[0][10] - 0.8, highest, 2.0);
    EXPECT_EQ(rig.graph.m_dPointTarget[0][10], 70.0);
    EXPECT_EQ(rig.sim.m_nMaxFanCommand, 16127);
}

// The semi-automatic method: the operator drives the fan and presses Sample; the engine
// never sends a fan command.
TEST(TestEngine, SemiAutomaticTest)
{
    EngineRig rig;
    auto &settings = rig.session.pages.m_TestSettings;
    settings.m_chTestMethod[0] = settings.m_chTestMethod[1] = QLatin1Char('S');
    settings.m_nTestMethod = 2;
    rig.prompts.m_nStartRing = 3;
    int settled = 0;
    int lastStep = -1;
    rig.sim.m_OnReading = [&](int) {
        CTestGraph1 &g = rig.graph;
        if (!g.m_bRunning || g.m_bOnTarget)
            return;
        if (g.m_nStep != lastStep) {
            lastStep = g.m_nStep;
            settled = 0;
            const double target = g.m_dTargetPressure[0][g.m_nStep];
            rig.sim.m_nFanCommand = static_cast<int>(rig.sim.CommandFor(target, rig.sim.m_nRing));
        }
        if (++settled == 15)
            g.OperatorInput().Push(OperatorEvent::kSampleKey);
    };
    const std::int64_t start = rig.sim.NowMs();
    ASSERT_TRUE(rig.RunTest(0));
    EXPECT_EQ(rig.sim.m_nFanCommandsSent, 0);
    EXPECT_EQ(rig.graph.m_nPointCount[0], 12);
    EXPECT_NEAR(rig.graph.m_dTestN[0], rig.sim.m_dLeakageN, 0.03);
    EXPECT_GE(rig.sim.NowMs() - start, 3000); // the wait after the ring dialog
}

// Each session answers its own run's questions: two engines in one process, one operator
// ending the test and the other going on, and nothing asked of the process's presenter.
TEST(TestEngine, TwoSessionsAnswerTheirOwnQuestions)
{
    EngineRig ending;
    EngineRig goingOn;
    ending.prompts.m_AnswerMessage = [](const zv::MessageRequest &r) {
        return r.stringId == Str::AskEndTesting ? zv::kIdYes : r.buttonSet == 4 ? zv::kIdNo : zv::kIdOk;
    };
    goingOn.prompts.m_AnswerMessage = [](const zv::MessageRequest &r) {
        return r.buttonSet == 4 ? zv::kIdNo : zv::kIdOk;
    };
    for (EngineRig *rig : {&ending, &goingOn}) {
        rig->messages.AnswerAllWith(0); // a question reaching the presenter fails the test
        rig->graph.m_nCurrentDirection = 0;
        ASSERT_TRUE(rig->graph.StartTestSequence());
        for (int i = 0; i < 30; ++i)
            rig->graph.AutoTestStep();
        rig->graph.OperatorInput().Push(OperatorEvent::kStartStop);
        for (int i = 0; i < 30 && rig->graph.m_bRunning; ++i)
            rig->graph.AutoTestStep();
    }
    EXPECT_FALSE(ending.graph.m_bRunning);
    EXPECT_TRUE(goingOn.graph.m_bRunning);
    for (EngineRig *rig : {&ending, &goingOn}) {
        EXPECT_TRUE(rig->messages.Asked().empty());
        const auto &asked = rig->prompts.m_Messages;
        EXPECT_NE(std::find_if(asked.begin(), asked.end(), [](const auto &r) { return r.stringId == Str::AskEndTesting; }),
                  asked.end());
    }
}

// A cruise holds one pressure, never samples, never changes the ring by itself, and its
// gain stays at 20 or below; mode 2 measures the zero flow first without storing a point.
TEST(TestEngine, CruiseInBothModes)
{
    for (int mode = 1; mode <= 2; ++mode) {
        SCOPED_TRACE(mode);
        EngineRig rig;
        rig.prompts.m_nStartRing = 3;
        rig.prompts.m_bFitEveryRing = false;
        rig.graph.m_nCruiseMode = mode;
        rig.graph.m_dCruiseTarget = 40.0;
        rig.graph.m_Settings.dataSamples = 20;
        rig.graph.m_nCurrentDirection = 0;
        ASSERT_TRUE(rig.graph.StartTestSequence());
        double maxGain = 0.0;
        for (int i = 0; i < 600; ++i) {
            rig.graph.AutoTestStep();
            maxGain = std::max(maxGain, rig.graph.m_dGain);
        }
        EXPECT_TRUE(rig.graph.m_bRunning);
        EXPECT_LE(maxGain, 20.0);
        EXPECT_NEAR(rig.graph.m_dBuildingReading - rig.sim.m_dBaseline, 40.0, 3.0);
        EXPECT_EQ(rig.graph.m_nPointCount[0], 0);
        EXPECT_EQ(rig.messages.AskedId(Str::RemoveFanInletCover), mode == 2);
        if (mode == 2) {
            EXPECT_NEAR(rig.graph.m_dZeroFlowPressure, rig.sim.m_dBaseline, 0.3);
        }
        rig.graph.OperatorInput().Push(OperatorEvent::kStartStop);
        rig.messages.Answer(zv::kIdYes);
        for (int i = 0; i < 50 && rig.graph.m_bRunning; ++i)
            rig.graph.AutoTestStep();
        EXPECT_FALSE(rig.graph.m_bRunning);
        EXPECT_TRUE(rig.messages.AskedId(Str::AskEndCruising));
        EXPECT_EQ(rig.graph.m_nCruiseMode, 0);
        EXPECT_EQ(rig.sim.m_nFanCommand, 0);
    }
}

// The start asks for the pre-test conditions; Cancel abandons it without a change.
TEST(TestEngine, EnvironmentCancelAbandonsStart)
{
    EngineRig rig;
    rig.prompts.m_bCancelEnvironment = true;
    rig.graph.m_nCurrentDirection = 0;
    EXPECT_FALSE(rig.graph.StartTestSequence());
    EXPECT_EQ(rig.graph.m_nPointCount[0], 0);
    EXPECT_EQ(rig.sim.m_nReadings, 0);
    EXPECT_FALSE(rig.messages.AskedId(Str::CoverFanInletStart));
}
