// The test engine, headless, against the simulated building: whole tests in both
// directions and the engine's decisions, from the fan command to the stored result.
#include <algorithm>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "resources/StringIds.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/testrun/sim/CScriptedPrompts.h"
#include "tests/testrun/sim/CSimBuilding.h"
#include "testrun/CTestScreenState.h"
#include "testrun/CTestSession.h"
#include "testrun/CTestViewServices.h"

namespace {

struct EngineRig {
    EngineRig()
    {
        messages.AnswerAllWith(zv::kIdOk);
        graph.SetEngineSeams(&sim, &sim, &prompts);
        graph.m_pEnvironment = &session.pages.m_Environment;
        graph.m_nGauges = 1;
        graph.m_nGaugeChannels[0] = 2;
        graph.m_nChannelsInUse = 2;
        auto &settings = session.pages.m_TestSettings;
        settings.m_chTestMode[0] = QLatin1Char('P');
        settings.m_chTestMode[1] = QLatin1Char('D');
        settings.m_chTestMethod[0] = settings.m_chTestMethod[1] = QLatin1Char('A');
        settings.m_nTestMethod = 1;
        prompts.m_Recalculate = [this](int t) { session.runLink.RecalculateResults(t); };
        prompts.m_nStartRing = 2; // the operator fits ring B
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

// The ring decision over ten readings of building pressure minus p0.
TEST(TestEngine, RingDecisionTable)
{
    struct Case {
        const char *name;
        int direction;
        int ring;
        int prevRing;
        double command;
        double fan;
        double deltaP; // every history value, plus or minus 0.5 to straddle
        bool straddle;
        int full;
        int status;
        int next;
        int prevAfter;
    };
    const Case cases[] = {
        {"on target, fan usable", 0, 2, 4, 6000, 100, 50, true, 1, 1, -1, -1},
        {"on target, fan below minimum: next smaller ring", 0, 2, -1, 6000, 10, 50, true, 1, 0, 3, 2},
        {"fan below minimum on the smallest ring", 0, 5, -1, 6000, 10, 50, true, 1, 3, -1, -1},
        {"came from the smaller ring: sample here", 0, 2, 3, 6000, 10, 50, true, 1, 1, -1, -1},
        {"no fan pressure", 0, 2, -1, 6000, 1.5, 50, true, 1, 6, -1, -1},
        {"history not full, even at full speed", 0, 2, -1, 16127, 100, 10, false, 0, 0, -1, -1},
        {"full speed below target: next larger opening", 0, 2, -1, 16127, 100, 30, false, 1, 0, 1, 2},
        {"full speed, came from the larger opening", 0, 2, 1, 16127, 100, 30, false, 1, 2, -1, -1},
        {"full speed on the open fan", 0, 0, -1, 16127, 100, 30, false, 1, 2, -1, -1},
        {"full speed, no building pressure, some fan", 0, 2, -1, 16127, 12, 1, false, 1, 7, -1, -1},
        {"full speed, neither pressure", 0, 2, -1, 16127, 5, 1, false, 1, 8, -1, -1},
        {"half speed, no fan pressure", 0, 2, -1, 9000, 1, 30, false, 1, 9, -1, -1},
        {"depressurisation straddles -50", 1, 2, -1, 6000, 100, -50, true, 1, 1, -1, -1},
        {"depressurisation at +50 is no match", 1, 2, -1, 6000, 100, 50, true, 1, 0, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EngineRig rig;
        CTestGraph1 &g = rig.graph;
        g.m_nPrevRing = c.prevRing;
        g.m_dFanCommand = c.command;
        double history[10];
        for (int i = 0; i < 10; ++i)
            history[i] = c.deltaP + (c.straddle ? (i % 2 ? 0.5 : -0.5) : 0.0);
        int status = -1;
        const int next = g.DecideRingChange(c.fan, c.deltaP, c.direction, c.ring, 50.0, 2.0, history, history, 10,
                                            c.full, &status, 25.0);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(next, c.next);
        if (c.prevAfter != -1 || c.status == 1) {
            EXPECT_EQ(g.m_nPrevRing, c.prevAfter);
        }
    }
    // A ring the operator picked wins over everything.
    EngineRig rig;
    rig.graph.m_nForcedRing = 4;
    double history[10] = {};
    int status = -1;
    EXPECT_EQ(rig.graph.DecideRingChange(0, 0, 0, 1, 50, 2, history, history, 10, 1, &status, 25), 4);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(rig.graph.m_nForcedRing, -1);
    EXPECT_EQ(rig.graph.m_nPrevRing, 1);
}

// One adjustment: pass 1 measures, passes 2 to 10 move the command by the rate times
// the step size, within the device's range; the semi-automatic method sends nothing.
TEST(TestEngine, AdjusterSends)
{
    struct Case {
        const char *name;
        bool gauge;
        double start;
        double rate;
        double deltaP; // the building holds it whatever the fan does
        double target;
        double expected;
    };
    const Case cases[] = {
        {"10 Pa or more below: 5 counts a pass", true, 1000, 1.0, 30, 50, 1045},
        {"within 10 Pa: half the error", true, 1000, 1.0, 46, 50, 1018},
        {"above the target: down", true, 1000, 1.0, 60, 50, 955},
        {"never above full scale", true, 16100, 80.0, 0.5, 50, 16127},
        {"never below 0", true, 100, 80.0, 80, 50, 0},
        {"the data box's full scale", false, 4000, 80.0, 0.5, 50, 4095},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EngineRig rig;
        rig.sim.m_bGauge = c.gauge;
        rig.sim.m_dNoise = 0.0;
        rig.sim.m_dBaseline = 0.0;
        CTestGraph1 &g = rig.graph;
        g.m_bRunning = 1;
        g.m_dFanCommand = c.start;
        // Hold the building at deltaP: start it there.
        rig.sim.m_dLagMs = 0.0;
        rig.sim.SetFanSpeedControl(static_cast<int>(rig.sim.CommandFor(c.deltaP, 0)));
        rig.sim.Delay(1);
        rig.sim.m_dLagMs = std::numeric_limits<double>::infinity(); // and stays there
        EXPECT_EQ(g.AdjustFanToTarget(10, c.deltaP, 0.0, c.target, c.rate, 0), 1);
        // The building holds deltaP to within what a whole fan count can set.
        EXPECT_NEAR(g.m_dFanCommand, c.expected, 0.5);
        EXPECT_EQ(rig.sim.m_nFanCommand, static_cast<int>(g.m_dFanCommand));
    }
    EngineRig rig;
    rig.session.pages.m_TestSettings.m_chTestMethod[0] = QLatin1Char('S');
    EXPECT_EQ(rig.graph.AdjustFanToTarget(10, 30, 0.0, 50, 1.0, 0), 0);
    rig.graph.SetFanSpeed(5000);
    rig.graph.SetFanPercent(50);
    EXPECT_EQ(rig.sim.m_nFanCommandsSent, 0);
}

namespace {

// Presses Start/Stop once the run has stored `points` points, with the answers queued
// for the prompts that follow.
void StopAfterPoints(EngineRig &rig, int points, std::vector<int> answers)
{
    rig.sim.m_OnReading = [&rig, points, answers, done = false](int) mutable {
        if (!done && rig.graph.m_bRunning && rig.graph.m_nStep == points && !rig.graph.m_bOnTarget) {
            done = true;
            rig.graph.OperatorInput().Push(OperatorEvent::kStartStop);
            for (int a : answers)
                rig.messages.Answer(a);
        }
    };
}

} // namespace

// The answers to the end prompts: discard, keep, or go on.
TEST(TestEngine, StopHandlingAnswers)
{
    {
        SCOPED_TRACE("Yes to end, No to keep: the run's points and its opening reading go");
        EngineRig rig;
        StopAfterPoints(rig, 2, {zv::kIdYes, zv::kIdNo});
        ASSERT_TRUE(rig.RunTest(0));
        EXPECT_EQ(rig.graph.m_nPointCount[0], 0);
        EXPECT_EQ(rig.graph.m_nCompletedTests[0], 0);
        EXPECT_TRUE(rig.messages.AskedId(Str::AskRetainTestData));
        EXPECT_EQ(rig.sim.m_nFanCommand, 0);
    }
    {
        SCOPED_TRACE("Yes to end, Yes to keep: closing zero flow and the fit");
        EngineRig rig;
        StopAfterPoints(rig, 2, {zv::kIdYes, zv::kIdYes});
        ASSERT_TRUE(rig.RunTest(0));
        EXPECT_EQ(rig.graph.m_nPointCount[0], 4);
        EXPECT_EQ(rig.graph.m_nCompletedTests[0], 1);
        EXPECT_EQ(rig.graph.m_nRingCode[0][3], kZeroFlowRing);
        EXPECT_TRUE(rig.messages.AskedId(Str::CoverFanInletEnd));
    }
    {
        SCOPED_TRACE("No to end: the test goes on");
        EngineRig rig;
        StopAfterPoints(rig, 2, {zv::kIdNo});
        int captionSeen = 0;
        rig.graph.m_nCurrentDirection = 0;
        ASSERT_TRUE(rig.graph.StartTestSequence());
        for (int i = 0; i < 20000 && rig.graph.m_bRunning; ++i) {
            rig.graph.AutoTestStep();
            captionSeen |= rig.graph.m_strStartCaption == QStringLiteral("Stop Test");
        }
        EXPECT_TRUE(captionSeen);
        EXPECT_EQ(rig.graph.m_nPointCount[0], 12);
        EXPECT_FALSE(rig.messages.AskedId(Str::AskRetainTestData));
    }
}

// The pause prompt: Proceed restarts the fan, Stop ends through the end prompt.
TEST(TestEngine, PauseProceedsOrStops)
{
    EngineRig rig;
    rig.graph.m_Settings.fanStartPercent = 10;
    rig.prompts.m_PauseAnswers = {11};
    bool pushed = false;
    rig.sim.m_OnReading = [&](int) {
        if (!pushed && rig.graph.m_nStep == 3) {
            pushed = true;
            rig.graph.OperatorInput().Push(OperatorEvent::kPause);
        }
    };
    ASSERT_TRUE(rig.RunTest(0));
    EXPECT_EQ(rig.prompts.m_PauseIds, std::vector<int>{Str::TestPaused});
    EXPECT_EQ(rig.graph.m_nPointCount[0], 12);

    EngineRig stopping;
    stopping.prompts.m_PauseAnswers = {12};
    stopping.sim.m_OnReading = [&, pushed = false](int) mutable {
        if (!pushed && stopping.graph.m_nStep == 1) {
            pushed = true;
            stopping.graph.OperatorInput().Push(OperatorEvent::kPause);
            stopping.messages.Answer(zv::kIdYes); // end testing
            stopping.messages.Answer(zv::kIdNo);  // do not keep
        }
    };
    ASSERT_TRUE(stopping.RunTest(0));
    EXPECT_EQ(stopping.graph.m_nPointCount[0], 0);
}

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

// Devices that fail during a run: the run ends cleanly, says so, and keeps what it had.
TEST(TestEngine, DeviceFaults)
{
    {
        SCOPED_TRACE("a reading fails right after the opening zero flow: no points");
        EngineRig rig;
        // The opening measurement takes 30 one-second averages of about ten readings.
        rig.sim.m_OnReading = [&](int n) {
            if (rig.graph.m_bRunning && !rig.sim.m_nReadFaultAt)
                rig.sim.m_nReadFaultAt = n, rig.sim.m_nReadFaultCount = 1000000;
        };
        ASSERT_TRUE(rig.RunTest(0));
        EXPECT_EQ(rig.graph.m_nPointCount[0], 0);
        EXPECT_EQ(rig.graph.m_nCompletedTests[0], 0);
        EXPECT_EQ(rig.graph.m_nGauges, 0);
        EXPECT_EQ(rig.sim.m_nFanCommand, 0);
    }
    {
        SCOPED_TRACE("a gauge that goes silent after three points");
        EngineRig rig;
        rig.sim.m_OnReading = [&](int n) {
            if (rig.graph.m_nStep == 3 && !rig.sim.m_nReadFaultAt)
                rig.sim.m_nReadFaultAt = n, rig.sim.m_nReadFaultCount = 1000000;
        };
        const auto asked = rig.messages.Asked().size();
        ASSERT_TRUE(rig.RunTest(0));
        EXPECT_EQ(rig.graph.m_nPointCount[0], 4); // the opening reading and three points
        EXPECT_EQ(rig.graph.m_nCompletedTests[0], 0);
        bool told = false;
        for (std::size_t i = asked; i < rig.messages.Asked().size(); ++i)
            told |= rig.messages.Asked()[i].text.startsWith(QStringLiteral("Communication lost."));
        EXPECT_TRUE(told);
        // The next test offers to remove the unclosed readings before it starts.
        rig.sim.m_nReadFaultAt = 0;
        rig.sim.m_OnReading = nullptr;
        rig.graph.m_nGauges = 1;
        rig.messages.Answer(zv::kIdYes);
        ASSERT_TRUE(rig.RunTest(0));
        EXPECT_EQ(rig.graph.m_nPointCount[0], 12);
        EXPECT_EQ(rig.graph.m_nCompletedTests[0], 1);
    }
    {
        SCOPED_TRACE("a WiFi gauge lost while adjusting comes back at once");
        EngineRig rig;
        rig.sim.m_bWifi = true;
        rig.sim.m_OnReading = [&](int n) {
            if (rig.graph.m_nStep == 4 && !rig.sim.m_nWifiLostAt)
                rig.sim.m_nWifiLostAt = n + 1;
        };
        ASSERT_TRUE(rig.RunTest(0));
        EXPECT_EQ(rig.sim.m_nReconnects, 1);
        EXPECT_EQ(rig.graph.m_nPointCount[0], 12);
        EXPECT_EQ(rig.graph.m_nCompletedTests[0], 1);
        for (const auto &m : rig.messages.Asked())
            EXPECT_FALSE(m.text.startsWith(QStringLiteral("Communication lost.")));
    }
    {
        SCOPED_TRACE("a WiFi gauge lost during the opening zero flow: the measurement starts again");
        EngineRig rig;
        rig.sim.m_bWifi = true;
        rig.sim.m_nWifiLostAt = 50;
        ASSERT_TRUE(rig.RunTest(0));
        EXPECT_EQ(rig.sim.m_nReconnects, 1);
        EXPECT_EQ(rig.graph.m_nZeroFlowCount, 60); // 30 fresh readings before, 30 after
        EXPECT_EQ(rig.graph.m_nPointCount[0], 12);
    }
    {
        SCOPED_TRACE("a WiFi gauge that answers again at the third attempt");
        EngineRig rig;
        rig.sim.m_bWifi = true;
        rig.sim.m_nWifiBackAfter = 3;
        rig.sim.m_OnReading = [&](int n) {
            if (rig.graph.m_nStep == 6 && !rig.sim.m_nWifiLostAt)
                rig.sim.m_nWifiLostAt = n + 1;
        };
        ASSERT_TRUE(rig.RunTest(0));
        EXPECT_EQ(rig.sim.m_nReconnects, 3);
        EXPECT_EQ(rig.graph.m_nPointCount[0], 12);
    }
    {
        SCOPED_TRACE("a WiFi gauge that does not come back");
        EngineRig rig;
        rig.sim.m_bWifi = true;
        rig.sim.m_nWifiBackAfter = 0;
        rig.sim.m_OnReading = [&](int n) {
            if (rig.graph.m_nStep == 2 && !rig.sim.m_nWifiLostAt)
                rig.sim.m_nWifiLostAt = n + 1;
        };
        ASSERT_TRUE(rig.RunTest(0));
        EXPECT_EQ(rig.sim.m_nReconnects, 30);
        EXPECT_EQ(rig.graph.m_nPointCount[0], 3);
        EXPECT_EQ(rig.graph.m_nCompletedTests[0], 0);
    }
    {
        SCOPED_TRACE("the closing auto-zero fails: the station is not closed, and the user is told");
        // The simulation repeats itself: the last auto-zero of a whole run is the closing one.
        EngineRig whole;
        ASSERT_TRUE(whole.RunTest(0));
        EngineRig rig;
        rig.sim.m_nAutoZeroFailAt = whole.sim.m_nAutoZeros;
        ASSERT_TRUE(rig.RunTest(0));
        EXPECT_EQ(rig.graph.m_nCompletedTests[0], 0);
        EXPECT_EQ(rig.graph.m_nPointCount[0], 11);
        EXPECT_EQ(rig.graph.m_nRingCode[0][10], 3); // the last point, no closing reading after it
        bool told = false;
        for (const auto &m : rig.messages.Asked())
            told |= m.text.contains(QStringLiteral("not measured"));
        EXPECT_TRUE(told);
    }
    {
        SCOPED_TRACE("the device is lost during the closing zero flow");
        EngineRig rig;
        rig.sim.m_OnReading = [&](int n) {
            if (rig.graph.m_bMeasuringZeroFlow && rig.graph.m_nStep == 10 && !rig.sim.m_nReadFaultAt)
                rig.sim.m_nReadFaultAt = n + 20, rig.sim.m_nReadFaultCount = 1000000;
        };
        ASSERT_TRUE(rig.RunTest(0));
        EXPECT_EQ(rig.graph.m_nCompletedTests[0], 0);
        EXPECT_EQ(rig.graph.m_nPointCount[0], 11);
        EXPECT_EQ(rig.prompts.m_nStopAll, 1);
    }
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

// The operator ends the test at a ring change prompt: the points so far are kept as a station.
TEST(TestEngine, EndAtRingChange)
{
    EngineRig rig;
    rig.prompts.m_RingAnswers = {0};
    ASSERT_TRUE(rig.RunTest(0));
    // Ring B could not make the first target: nothing measured, no station.
    EXPECT_EQ(rig.graph.m_nPointCount[0], 0);
    EXPECT_EQ(rig.graph.m_nCompletedTests[0], 0);
    EXPECT_EQ(rig.prompts.m_RingsAsked, std::vector<int>{3});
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

// Stop or Pause pressed while the fan is being adjusted (the press reaches the engine while
// it pumps the window's messages) ends the adjustment at its next pass: no further fan
// command of that adjustment goes out.
TEST(TestEngine, StopOrPauseEndsAnAdjustmentAtItsNextPass)
{
    const struct {
        OperatorEvent::Kind press;
        int pauseAnswer;
    } cases[] = {{OperatorEvent::kStartStop, 0}, {OperatorEvent::kPause, 11}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.press);
        EngineRig rig;
        CTestGraph1 &g = rig.graph;
        if (c.pauseAnswer)
            rig.prompts.m_PauseAnswers.push_back(c.pauseAnswer);
        rig.messages.AnswerAllWith(zv::kIdNo); // "end the test?": no, go on
        int sentAtPress = -1;
        rig.prompts.m_OnPump = [&] {
            if (sentAtPress < 0 && g.m_nStep >= 2 && g.m_dFanCommand > 0 && !g.m_bOnTarget &&
                g.m_strStatus.startsWith(QStringLiteral("Adjusting Fan"))) {
                sentAtPress = rig.sim.m_nFanCommandsSent;
                g.OperatorInput().Push(c.press);
            }
        };
        g.m_nCurrentDirection = 0;
        ASSERT_TRUE(g.StartTestSequence());
        for (int i = 0; i < 5000 && g.m_bRunning && sentAtPress < 0; ++i)
            g.AutoTestStep();
        ASSERT_GE(sentAtPress, 0) << "no adjustment was under way";
        // The pass under way ends with its command; at most the fan's stop follows.
        EXPECT_LE(rig.sim.m_nFanCommandsSent - sentAtPress, 2);
        if (c.press == OperatorEvent::kPause) {
            g.AutoTestStep();
            EXPECT_EQ(rig.prompts.m_PauseIds.size(), 1u);
        } else {
            EXPECT_EQ(g.m_bStopRequest, 1);
        }
    }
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
    rig.sim.m_OnReading = [&](int) {
        if (g.m_bRunning && !g.m_bZeroFlowPhase && g.m_nStep > 0)
            shownBefore = g.m_strFlow + g.m_strFanPressure + g.m_strBuildingPressure;
        if (g.m_bZeroFlowPhase && g.m_nStep > 0 && shownDuring == QStringLiteral("not measured"))
            shownDuring = g.m_strFlow + g.m_strAirChangeRate + g.m_strFanPressure + g.m_strBuildingPressure;
    };
    ASSERT_TRUE(rig.RunTest(0));
    ASSERT_EQ(g.m_nCompletedTests[0], 1);
    EXPECT_FALSE(shownBefore.isEmpty());
    EXPECT_EQ(shownDuring, QString());
    EXPECT_EQ(g.m_strFanPressure, QString());
    EXPECT_EQ(g.m_strBuildingPressure, QString());
    EXPECT_EQ(g.m_dLiveBuildingPressure, 0.0);
    EXPECT_EQ(g.m_dLiveFlow, 0.0);
}

// A new test window starts the idle means again, and asks for an auto-zero at the next
// monitoring step when an active zone has a channel.
TEST(TestEngine, ANewWindowRestartsTheIdleMeansAndZeroesTheZones)
{
    struct Maker : ITestScreenWindowMaker {
        bool MakeTestWindow() override { return true; }
        void DropTestWindow() override {}
    } maker;
    const struct {
        bool zonal;
        int channels;
        int request;
    } cases[] = {{false, 3, 0}, {true, 2, 0}, {true, 3, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.channels + 10 * c.zonal);
        EngineRig rig;
        CTestGraph1 &g = rig.graph;
        rig.session.pages.m_TestSettings.m_bZonalPressures = c.zonal;
        rig.session.pagesLink.m_bAutoSelect = false;
        rig.session.pages.m_TestSettings.m_bZoneActive[0][3] = 1;
        g.m_nChannelsInUse = c.channels;
        g.m_pWindowMaker = &maker;
        g.m_bAutoZeroRequest = 0;
        g.m_dLiveFlow = 812.0;
        g.m_nZoneAverageCount = 7;
        ASSERT_TRUE(g.CreateTestWindow());
        EXPECT_EQ(g.m_bAutoZeroRequest, c.request);
        EXPECT_EQ(g.m_dLiveFlow, 0.0);
        EXPECT_EQ(g.m_nZoneAverageCount, 0);
        g.m_pWindowMaker = nullptr;
    }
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

// The warnings that end a test offer the one button "End Test".
TEST(TestEngine, NoFanOrBuildingPressureEndsTheTestWithItsOwnButton)
{
    const struct {
        const char *name;
        int id;
        std::function<void(EngineRig &)> arrange;
    } cases[] = {
        {"sample without fan pressure", Str::WarnNotDetectingFanPressure,
         [](EngineRig &rig) {
             rig.sim.m_dMaxFanPressure = 0.1;
             rig.graph.OperatorInput().Push(OperatorEvent::kSample);
         }},
        {"no building pressure", Str::WarnNotDetectingBuildingPressure,
         [](EngineRig &rig) { rig.sim.m_dLeakageC = 1e9; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EngineRig rig;
        rig.graph.m_nCurrentDirection = 0;
        ASSERT_TRUE(rig.graph.StartTestSequence());
        c.arrange(rig);
        for (int i = 0; i < 5000 && rig.graph.m_bRunning; ++i)
            rig.graph.AutoTestStep();
        EXPECT_FALSE(rig.graph.m_bRunning);
        const auto &asked = rig.messages.Asked();
        const auto warning = std::find_if(asked.begin(), asked.end(), [&](const auto &r) { return r.stringId == c.id; });
        ASSERT_NE(warning, asked.end());
        EXPECT_EQ(warning->buttonSet, zv::kButtonSetEndTest);
        EXPECT_EQ(rig.sim.m_nFanCommand, 0);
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

// Idle monitoring: once-a-second live values, and the warnings on the mean building pressure.
TEST(TestEngine, IdleWarnings)
{
    struct Case {
        int direction;
        double pressure; // the building holds it with the fan off
        int warning;     // string id, 0 for none
    };
    const Case cases[] = {
        {0, -20.0, 0},
        {0, -20.1, Str::WarnWrongSignBuildingPressure},
        {1, 20.1, Str::WarnWrongSignBuildingPressure},
        {1, -20.1, 0},
        {0, 90.0, 0},
        {0, 90.2, Str::WarnMaxBuildingPressureExceeded},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pressure);
        EngineRig rig;
        rig.sim.m_dNoise = 0.0;
        rig.sim.m_dBaseline = c.pressure;
        rig.graph.m_nCurrentDirection = c.direction;
        rig.graph.m_bAutoZeroRequest = 0;
        rig.graph.RestartDisplayClock();
        // Ten readings fill the first second; the eleventh shows the values and clears them.
        for (int i = 0; i < 10; ++i)
            rig.graph.MonitorStep();
        const bool warned = c.warning ? rig.messages.AskedId(c.warning)
                                      : (rig.messages.AskedId(Str::WarnWrongSignBuildingPressure) ||
                                         rig.messages.AskedId(Str::WarnMaxBuildingPressureExceeded));
        EXPECT_EQ(warned, c.warning != 0);
        EXPECT_EQ(rig.sim.m_nFanCommand, 0);
    }
    EngineRig rig;
    rig.sim.m_dNoise = 0.0;
    rig.sim.m_dBaseline = 0.0;
    rig.graph.m_bAutoZeroRequest = 0;
    rig.graph.RestartDisplayClock();
    rig.graph.UpdateFanCalibration(0);
    rig.sim.m_nRing = 0;
    const double command = std::floor(rig.sim.CommandFor(30.0, 0));
    rig.graph.SetFanSpeed(command);
    rig.sim.Delay(5000);
    for (int i = 0; i < 12; ++i)
        rig.graph.MonitorStep();
    EXPECT_EQ(rig.graph.m_strBuildingPressure,
              QString::asprintf("%3.1f", rig.sim.SteadyDeltaP(command, 0)).trimmed());
    EXPECT_FALSE(rig.messages.AskedId(Str::WarnMaxBuildingPressureExceeded));
    EXPECT_EQ(rig.sim.m_nAutoZeros, 0);
    // The sensors are auto-zeroed 61 s after the last time.
    rig.sim.Delay(61000);
    rig.graph.MonitorStep();
    EXPECT_EQ(rig.sim.m_nAutoZeros, 1);
}

// Gauge batteries: the badge, the too-low message, and a reading that is no reading.
TEST(TestEngine, BatteryCheck)
{
    struct Case {
        double volts;
        bool badge;
        bool tooLow;
    };
    for (const Case c : {Case{5.82, true, false}, Case{5.83, false, false}, Case{5.51, false, true},
                         Case{0.05, false, false}}) {
        SCOPED_TRACE(c.volts);
        EngineRig rig;
        rig.graph.SetWindowExists(true);
        rig.sim.m_dBattery = c.volts;
        const int zeroed = rig.graph.AutoZeroSensors();
        EXPECT_EQ(rig.graph.m_bBatteryBadgeShown != 0, c.badge);
        EXPECT_EQ(rig.graph.m_bBatteryTooLow != 0, c.tooLow);
        EXPECT_EQ(rig.messages.AskedId(Str::Km410BatteryTooLow), c.tooLow);
        EXPECT_EQ(zeroed, c.tooLow ? 0 : 1);
    }
}

// The channels a test uses, over the slots in order.
TEST(TestEngine, ChannelAssignment)
{
    struct Devices : CSimBuilding {
        int configured = 1;
        int offered[4] = {2, 0, 0, 0};
        std::vector<int> disconnected;
        bool SlotConfigured(int slot) const override { return slot < configured; }
        bool SlotConnected(int slot) const override { return slot < configured; }
        bool SelectDevices(int channels[kEngineSlots], QString *) override
        {
            for (int j = 0; j < kEngineSlots; ++j)
                channels[j] = j < configured ? offered[j] : 0;
            return true;
        }
        void Disconnect(int slot) override { disconnected.push_back(slot); }
    };
    struct Case {
        const char *name;
        int zones;
        int configured;
        int offered[4];
        bool result;
        int gauges;
        int inUse;
        int lastSlotChannels;
        bool insufficient;
    };
    const Case cases[] = {
        {"one gauge, no zones", 0, 1, {2, 0, 0, 0}, true, 1, 2, 2, false},
        {"three zones, two gauges", 3, 2, {2, 2, 0, 0}, false, 0, 0, 0, true},
        {"three zones, three gauges", 3, 3, {2, 2, 2, 0}, true, 3, 5, 1, false},
        // connected, but its one channel cannot carry both the building and the fan pressure
        {"a one-channel primary", 0, 1, {1, 0, 0, 0}, false, 0, 0, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EngineRig rig;
        Devices devices;
        std::copy(std::begin(c.offered), std::end(c.offered), devices.offered);
        devices.configured = c.configured;
        rig.graph.SetEngineSeams(&devices, &devices, &rig.prompts);
        auto &settings = rig.session.pages.m_TestSettings;
        settings.m_bZonalPressures = c.zones > 0;
        rig.session.pagesLink.m_bAutoSelect = false;
        for (int z = 0; z < c.zones; ++z)
            settings.m_bZoneActive[0][3 + z * 2] = 1; // zones 3, 5, 7: need not be neighbours
        rig.graph.m_nCurrentDirection = 0;
        EXPECT_EQ(rig.graph.AssignGaugeChannels(), c.result);
        EXPECT_EQ(rig.graph.m_nGauges, c.gauges);
        EXPECT_EQ(rig.graph.m_nChannelsInUse, c.inUse);
        EXPECT_EQ(rig.graph.m_bInsufficientChannels != 0, c.insufficient);
        if (c.result) {
            EXPECT_EQ(rig.graph.m_nGaugeChannels[c.gauges - 1], c.lastSlotChannels);
        } else {
            EXPECT_EQ(rig.prompts.m_nStopAll, 1);
        }
    }
}

// Zone channels carry the active zones in order, whichever they are.
TEST(TestEngine, ZoneChannelsFollowActiveZones)
{
    EngineRig rig;
    auto &settings = rig.session.pages.m_TestSettings;
    settings.m_bZonalPressures = 1;
    rig.session.pagesLink.m_bAutoSelect = false;
    settings.m_bZoneActive[0][3] = 1;
    settings.m_bZoneActive[0][5] = 1;
    rig.sim.m_ZoneFractions = {0.5, 0.25};
    rig.sim.m_dNoise = 0.0;
    rig.graph.m_nGaugeChannels[0] = 4;
    rig.graph.m_nChannelsInUse = 4;
    rig.sim.SetFanSpeedControl(8000);
    rig.sim.Delay(5000);
    double building = 0, fan = 0;
    int failing = 0;
    ASSERT_EQ(rig.graph.ReadAllChannels(&building, &fan, &failing, 0), 1);
    const double deltaP = rig.sim.SteadyDeltaP(8000, 0);
    EXPECT_NEAR(rig.graph.m_dZoneReading[3], 0.5 * deltaP, 1e-3 * deltaP);
    EXPECT_EQ(rig.graph.m_dZoneReading[4], 0.0);
    EXPECT_NEAR(rig.graph.m_dZoneReading[5], 0.25 * deltaP, 1e-3 * deltaP);
    EXPECT_NEAR(fan, rig.sim.FanPressure(8000, 0), 0.02 * rig.sim.FanPressure(8000, 0) + 1e-9);
}

// The zone value texts: live, an active zone's reading less its zero flow (an inactive
// zone shows nothing); after a zero-flow measurement, each active zone's average.
TEST(TestEngine, ZoneValueTexts)
{
    EngineRig rig;
    auto &settings = rig.session.pages.m_TestSettings;
    settings.m_bZonalPressures = 1;
    rig.session.pagesLink.m_bAutoSelect = false;
    settings.m_bZoneActive[0][3] = 1;
    settings.m_bZoneActive[0][5] = 1;
    rig.graph.m_nCurrentDirection = 0;
    rig.graph.m_nChannelsInUse = 5;
    rig.graph.m_dZoneReading[3] = 12.34;
    rig.graph.m_dZoneZero[3] = 0.3;
    rig.graph.m_dZoneReading[4] = 7.0;
    rig.graph.m_dZoneReading[5] = -4.06;
    rig.graph.ShowZoneValues();
    EXPECT_EQ(rig.graph.GetZoneLabel(3), QStringLiteral("12.0"));
    EXPECT_EQ(rig.graph.GetZoneLabel(4), QString());
    EXPECT_EQ(rig.graph.GetZoneLabel(5), QStringLiteral("-4.1"));
    EXPECT_EQ(rig.graph.GetZoneLabel(42), rig.graph.GetZoneLabel(3));

    // A zero-flow measurement with the fan off: the zones read 0 on average.
    rig.sim.m_ZoneFractions = {0.5, 0.25, 0.1};
    rig.graph.m_nGaugeChannels[0] = 5;
    double p0 = 0, sd = 0;
    int count = 0;
    rig.graph.MeasureZeroFlow(&p0, &sd, &count, 1);
    EXPECT_GT(count, 0);
    for (int z : {3, 5})
        EXPECT_EQ(rig.graph.GetZoneLabel(z), QString::asprintf("%3.1f", rig.graph.m_dZoneZero[z])) << z;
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

TEST(TestViewServices, CaptionsLabelsAndLimits)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    EXPECT_EQ(TestViewServices::FormatTestCaption(0, 1), QStringLiteral("Pressurization Test: 2"));
    EXPECT_EQ(TestViewServices::FormatTestCaption(1, 0), QStringLiteral("Depressurization Test: 1"));
    EXPECT_EQ(TestViewServices::FormatRingLabel(2, QLatin1Char('3')), QStringLiteral("Ring B"));
    EXPECT_EQ(TestViewServices::FormatRingLabel(-1, QLatin1Char('3')), QString());
    EXPECT_EQ(TestViewServices::CheckAdjustedPressureLimit(100.0, QLatin1Char('4')), 0);
    EXPECT_EQ(TestViewServices::CheckAdjustedPressureLimit(85.0, QLatin1Char('3')), 0);
    EXPECT_FALSE(messages.AskedId(Str::WarnAdjustedPressureAboveLimit));
    EXPECT_EQ(TestViewServices::CheckAdjustedPressureLimit(106.0, QLatin1Char('4')), 1);
    ASSERT_TRUE(messages.AskedId(Str::WarnAdjustedPressureAboveLimit));
    EXPECT_TRUE(messages.Asked().back().text.contains(QStringLiteral("greater than 100  Pa")));
    EXPECT_TRUE(TestViewServices::GetVersionLabel().startsWith(QStringLiteral("ZVE ")));

    // The calibration texts follow the ring of the test's first data point.
    CTestSession session;
    CTestGraph1 &g = session.graph;
    g.m_nPointCount[0] = 3;
    g.m_nRingCode[0][0] = kZeroFlowRing;
    g.m_nRingCode[0][1] = 2;
    g.m_nRingCode[0][2] = kZeroFlowRing;
    const int fan = CFanCalibrationDialog::FanIndexOfCode(QLatin1Char('3'));
    EXPECT_EQ(TestViewServices::GetCalibrationExponentText(session.fans, QLatin1Char('3'), g, 0),
              session.fans.m_strNText[fan][2]);
    EXPECT_FALSE(session.fans.m_strCText[fan][2].isEmpty());
    EXPECT_EQ(TestViewServices::GetCalibrationCoefficientText(session.fans, QLatin1Char('3'), g, 0),
              session.fans.m_strCText[fan][2]);
    EXPECT_TRUE(TestViewServices::GetCalibrationExponentText(session.fans, QLatin1Char('3'), g, 1).isEmpty());
    session.pages.m_DwellingInfo.m_dVolume[1] = 321.0;
    EXPECT_EQ(TestViewServices::GetDirectionVolume(session.pagesLink, 1), 321.0);
}

// The fan keys step the fan from the slider's position, faster while held, within the
// device's range; a prompt that takes the key-up leaves no key held.
TEST(TestEngine, FanKeysAndHeldFlags)
{
    EngineRig rig;
    CTestGraph1 &g = rig.graph;
    auto &input = g.OperatorInput();
    input.Push(OperatorEvent::kFanKeyDown, kKeyRight);
    input.Push(OperatorEvent::kFanKeyDown, kKeyRight);
    input.Push(OperatorEvent::kFanKeyDown, kKeyPageUp);
    g.PumpMessages();
    EXPECT_EQ(rig.sim.m_nFanCommand, 1 + 3 + 20);
    EXPECT_TRUE(g.m_bFanKeyHeld);
    rig.sim.Delay(61000);
    EXPECT_FALSE(g.AutoZeroDue()); // no auto-zero while a key is held
    g.Ask(0, QStringLiteral("a prompt"), zv::kIconCaution, 0, zv::kNoHelpTopic);
    EXPECT_FALSE(g.m_bFanKeyHeld);
    EXPECT_TRUE(g.AutoZeroDue());
    EXPECT_EQ(g.m_nFanKeyStep, 1);
    input.Push(OperatorEvent::kSliderMoved, 20000);
    g.PumpMessages();
    EXPECT_EQ(rig.sim.m_nFanCommand, 16127);
    input.Push(OperatorEvent::kFanKeyDown, kKeyPageDown);
    g.PumpMessages();
    EXPECT_EQ(rig.sim.m_nFanCommand, 16107);
}

// The air change rate of the live display shows only between 40 and 60 Pa.
TEST(TestEngine, AirChangeRateWindow)
{
    EngineRig rig;
    auto &volume = rig.session.pages.m_DwellingInfo.m_dVolume;
    volume[0] = 250.0;
    CTestGraph1 &g = rig.graph;
    for (double p : {40.0, 60.0, 39.0}) {
        g.UpdateAirChangeRate(p, 1000.0, 0.65, 1);
        EXPECT_TRUE(g.m_strAirChangeRate.isEmpty()) << p;
    }
    g.UpdateAirChangeRate(50.0, 1000.0, 0.65, 1);
    EXPECT_EQ(g.m_strAirChangeRate, QStringLiteral("4.00"));
    g.UpdateAirChangeRate(-50.0, 1000.0, 0.65, 0);
    EXPECT_TRUE(g.m_strAirChangeRate.isEmpty());
}

// Two gauges of two channels and zones 3 and 4 active: zone 3 is channel A and zone 4
// channel B of the second gauge.
TEST(TestEngine, ZoneChannelLabels)
{
    struct TwoGauges : CSimBuilding {
        bool SlotConnected(int slot) const override { return slot < 2; }
        QString DeviceLabel(int slot) const override { return QStringLiteral("KM410 - %1").arg(100 + slot); }
    } devices;
    EngineRig rig;
    rig.graph.SetEngineSeams(&devices, &devices, &rig.prompts);
    auto &settings = rig.session.pages.m_TestSettings;
    settings.m_bZonalPressures = 1;
    rig.session.pagesLink.m_bAutoSelect = false;
    settings.m_bZoneActive[0][3] = settings.m_bZoneActive[0][4] = 1;
    rig.graph.m_Settings.zonalSwitch = true;
    rig.graph.m_Settings.zoneNames[0][3] = QStringLiteral("Loft");
    rig.graph.m_Settings.zoneNames[0][4] = QStringLiteral("Garage");
    rig.graph.m_nGauges = 2;
    rig.graph.m_nGaugeChannels[0] = 2;
    rig.graph.m_nGaugeChannels[1] = 2;
    rig.graph.m_nChannelsInUse = 4;
    rig.graph.UpdateChannelLabels();
    EXPECT_EQ(rig.graph.m_strZoneCaption[3], QStringLiteral("Loft"));
    EXPECT_EQ(rig.graph.m_strZoneChannelText[3], QStringLiteral("KM410 - 101 Ch A"));
    EXPECT_EQ(rig.graph.m_strZoneChannelText[4], QStringLiteral("KM410 - 101 Ch B"));
}

// The device status: a device found not connected during a run winds the run down and
// says so, keeping what was measured; off line says so and nothing else.
TEST(TestEngine, DeviceStatusAndLostDevice)
{
    struct Unplugged : CSimBuilding {
        bool connected = true;
        bool SlotConnected(int slot) const override { return slot == 0 && connected; }
    } devices;
    EngineRig rig;
    CScriptedPrompts prompts(rig.graph, devices); // the operator fits the rings on this fan
    prompts.m_nStartRing = 2;
    rig.graph.SetEngineSeams(&devices, &devices, &prompts);
    rig.graph.SetWindowExists(true);
    rig.graph.m_nCurrentDirection = 0;
    devices.m_bDepressurise = 0;
    ASSERT_TRUE(rig.graph.StartTestSequence());
    for (int i = 0; i < 20000 && rig.graph.m_bRunning; ++i) {
        rig.graph.AutoTestStep();
        // Between two steps the view's device check finds the gauge gone.
        if (rig.graph.m_nStep == 2 && devices.connected) {
            devices.connected = false;
            rig.graph.m_nGauges = 0;
            rig.graph.UpdateReadings(1);
        }
    }
    EXPECT_FALSE(rig.graph.m_bRunning);
    EXPECT_EQ(rig.graph.m_strStatus, QStringLiteral("Primary Device IS NOT CONNECTED"));
    EXPECT_EQ(rig.graph.m_nPointCount[0], 3);
    EXPECT_EQ(rig.graph.m_nCompletedTests[0], 0);
    bool told = false;
    for (const auto &m : rig.messages.Asked())
        told |= m.text.startsWith(QStringLiteral("Communication lost."));
    EXPECT_TRUE(told);

    rig.graph.m_bOffLine = 1;
    rig.graph.UpdateReadings(0);
    EXPECT_EQ(rig.graph.m_strStatus, QStringLiteral("OFF LINE: Communication with devices disabled"));
}

// A second station stopped right after its opening zero flow leaves the first as it was.
TEST(TestEngine, LaterStationStoppedEarlyLeavesNoLoneReading)
{
    EngineRig rig;
    ASSERT_TRUE(rig.RunTest(0));
    ASSERT_EQ(rig.graph.m_nPointCount[0], 12);
    rig.sim.m_OnReading = [&](int n) {
        if (rig.graph.m_bRunning && !rig.sim.m_nReadFaultAt)
            rig.sim.m_nReadFaultAt = n, rig.sim.m_nReadFaultCount = 1000000;
    };
    ASSERT_TRUE(rig.RunTest(0));
    EXPECT_EQ(rig.graph.m_nPointCount[0], 12);
    EXPECT_EQ(rig.graph.m_nCompletedTests[0], 1);
    EXPECT_EQ(rig.graph.m_nRingCode[0][11], kZeroFlowRing);
}

// Esc while collecting ends the run through the end prompt.
TEST(TestEngine, EscapeWhileCollectingAsksToEnd)
{
    EngineRig rig;
    rig.sim.m_OnReading = [&, pushed = false](int) mutable {
        if (!pushed && rig.graph.m_nStep == 1 && rig.graph.m_bSampling && rig.graph.m_nSampleCount == 5) {
            pushed = true;
            rig.graph.OperatorInput().Push(OperatorEvent::kEscape);
            rig.messages.Answer(zv::kIdYes); // end testing
            rig.messages.Answer(zv::kIdYes); // keep the data
        }
    };
    ASSERT_TRUE(rig.RunTest(0));
    EXPECT_TRUE(rig.messages.AskedId(Str::AskEndTesting));
    EXPECT_EQ(rig.graph.m_nCompletedTests[0], 1);
    EXPECT_EQ(rig.graph.m_nPointCount[0], 3); // the opening reading, one point, the closing one
}

// --- the rules' limits, one step either side ------------------------------------------------

// The fan's adjustment step: half the error below 10 Pa, 5 from 10 Pa on, either sign.
TEST(TestEngineLimits, AdjustmentStep)
{
    const struct {
        double error;
        double step;
    } cases[] = {{9.9, 4.95}, {10.0, 5.0}, {-9.9, 4.95}, {-10.0, 5.0}, {0.0, 0.0}, {250.0, 5.0}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(CTestGraph1::AdjustStepSize(c.error), c.step) << c.error;
}

// Idle monitoring stops the fan and warns above the high pressure limit (strictly) and at
// a building pressure of the wrong sign beyond 20 Pa.
TEST(TestEngineLimits, IdlePressureChecks)
{
    const struct {
        int direction;
        double pressure;
        int warning; // 0: none
    } cases[] = {
        {0, 90.0, 0},  {0, 90.1, Str::WarnMaxBuildingPressureExceeded},
        {0, -19.9, 0}, {0, -20.1, Str::WarnWrongSignBuildingPressure},
        {1, 19.9, 0},  {1, 20.1, Str::WarnWrongSignBuildingPressure},
        {1, -90.1, Str::WarnMaxBuildingPressureExceeded},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::number(c.pressure).toStdString());
        EngineRig rig;
        rig.graph.m_Settings.highPressureLimit = 90.0;
        rig.graph.m_nCurrentDirection = c.direction;
        rig.sim.m_dNoise = 0.0;
        rig.sim.m_dBaseline = c.pressure;
        for (int i = 0; i < 5; ++i)
            rig.graph.MonitorStep();
        EXPECT_EQ(rig.messages.AskedId(Str::WarnMaxBuildingPressureExceeded),
                  c.warning == Str::WarnMaxBuildingPressureExceeded);
        EXPECT_EQ(rig.messages.AskedId(Str::WarnWrongSignBuildingPressure), c.warning == Str::WarnWrongSignBuildingPressure);
    }
}

// Which of Start, Cruise, Sample and Pause each method and phase offers.
TEST(TestEngineLimits, ButtonsOfEachMethodAndPhase)
{
    enum Phase { Idle, IdleNoGauge, Adjusting, Sampling, Cruising, ZeroFlow };
    const struct {
        char method;
        Phase phase;
        bool start, cruise, sample, pause;
    } cases[] = {
        {'A', Idle, true, true, false, false},        {'S', Idle, true, false, false, false},
        {'A', IdleNoGauge, false, false, false, false}, {'A', Adjusting, true, false, true, true},
        {'S', Adjusting, true, false, true, false},   {'A', Sampling, true, false, false, false},
        {'S', Sampling, true, false, false, false},   {'A', Cruising, false, true, false, true},
        {'A', ZeroFlow, true, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(1, c.method) + " phase " + std::to_string(c.phase));
        EngineRig rig;
        auto &settings = rig.session.pages.m_TestSettings;
        settings.m_chTestMethod[0] = settings.m_chTestMethod[1] = QLatin1Char(c.method);
        CTestGraph1 &g = rig.graph;
        g.m_nGauges = c.phase == IdleNoGauge ? 0 : 1;
        g.m_bRunning = c.phase >= Adjusting ? 1 : 0;
        g.m_bSampling = c.phase == Sampling ? 1 : 0;
        g.m_nCruiseMode = c.phase == Cruising ? 1 : 0;
        g.m_bMeasuringZeroFlow = c.phase == ZeroFlow ? 1 : 0;
        const TestScreenButtons b = TestScreenState::Buttons(g);
        EXPECT_EQ(b.start, c.start);
        EXPECT_EQ(b.cruise, c.cruise);
        EXPECT_EQ(b.sample, c.sample);
        EXPECT_EQ(b.pause, c.pause);
        g.m_bRunning = 0; // (nothing to end)
    }
}

// While the command keeps climbing the gain grows by 1.2 a step, up to 80 with a gauge in
// the first slot and 20 with the data box; a cruise's gain stops at 20 with either. The run
// is taken to an adjustment toward a target far above the building, the gain set just below
// and just above the step that reaches the cap.
TEST(TestEngineLimits, GainCaps)
{
    const struct {
        bool gauge;
        bool cruise;
        double before;
        double after;
    } cases[] = {
        {true, false, 66.6, 79.92}, {true, false, 66.7, 80.0}, {true, false, 20.0, 24.0},
        {false, false, 16.6, 19.92}, {false, false, 16.7, 20.0},
        {true, true, 16.6, 19.92},  {true, true, 16.7, 20.0},  {false, true, 16.7, 20.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.gauge ? "gauge" : "box") + (c.cruise ? " cruise " : " test ") +
                     std::to_string(c.before));
        EngineRig rig;
        CTestGraph1 &g = rig.graph;
        rig.sim.m_bGauge = c.gauge;
        g.m_Settings.highPressureLimit = 150.0;
        if (c.cruise) {
            g.m_nCruiseMode = 1;
            g.m_dCruiseTarget = 30.0;
        }
        g.m_nCurrentDirection = 0;
        ASSERT_TRUE(g.StartTestSequence());
        const auto adjusting = [&] {
            return g.m_bRunning && !g.m_bMeasuringZeroFlow && !g.m_bOnTarget && !g.m_bSampling &&
                   g.m_dFanCommand > 0 && (c.cruise || g.m_nStep >= 1);
        };
        for (int i = 0; i < 20000 && g.m_bRunning && !adjusting(); ++i)
            g.AutoTestStep();
        ASSERT_TRUE(adjusting());
        if (c.cruise)
            g.m_dCruiseTarget = 120.0;
        else
            g.m_dTargetPressure[0][g.m_nStep] = 120.0;
        g.m_bPredictCommand = 0;
        // Steps that read nothing or leave the command alone are taken again.
        bool climbed = false;
        for (int i = 0; i < 50 && !climbed && adjusting(); ++i) {
            const double command = g.m_dFanCommand;
            g.m_dGain = c.before;
            g.m_dPrevFanCommand = command - 1.0; // it was climbing
            g.AutoTestStep();
            climbed = g.m_dFanCommand > command;
        }
        ASSERT_TRUE(climbed);
        EXPECT_NEAR(g.m_dGain, c.after, 1e-9);
        g.m_bRunning = 0; // (nothing to end)
    }
}

// A target is accepted only once the gain has settled to 1.4 or less: the command must have
// stopped running one way. A first run finds a step that accepts its target while the gain
// grows (the command kept its direction); the same run is replayed up to that step with the
// gain set so that it grows to just below or just above 1.4.
TEST(TestEngineLimits, TargetAcceptedOnlyWithTheGainAtMost14)
{
    // Starts a test and takes `steps` steps; false when the run ended first.
    const auto stepUntil = [](EngineRig &rig, int steps) {
        rig.graph.m_nCurrentDirection = 0;
        if (!rig.graph.StartTestSequence())
            return false;
        for (int i = 0; i < steps && rig.graph.m_bRunning; ++i)
            rig.graph.AutoTestStep();
        return rig.graph.m_bRunning != 0;
    };
    int acceptingStep = -1;
    {
        EngineRig rig;
        CTestGraph1 &g = rig.graph;
        g.m_nCurrentDirection = 0;
        ASSERT_TRUE(g.StartTestSequence());
        for (int i = 0; i < 20000 && g.m_bRunning && acceptingStep < 0; ++i) {
            const double gain = g.m_dGain;
            const int onTarget = g.m_bOnTarget;
            g.AutoTestStep();
            if (!onTarget && g.m_bOnTarget && g.m_dGain > gain)
                acceptingStep = i;
        }
        g.m_bRunning = 0; // (nothing to end)
    }
    ASSERT_GE(acceptingStep, 0) << "no target was accepted while the gain grew";
    const struct {
        double gainAfter;
        bool accepted;
    } cases[] = {{1.39, true}, {1.41, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.gainAfter);
        EngineRig rig;
        CTestGraph1 &g = rig.graph;
        ASSERT_TRUE(stepUntil(rig, acceptingStep));
        ASSERT_FALSE(g.m_bOnTarget);
        g.m_dGain = c.gainAfter / 1.2;
        g.AutoTestStep();
        ASSERT_NEAR(g.m_dGain, c.gainAfter, 1e-9); // the command kept its direction
        EXPECT_EQ(g.m_bOnTarget != 0, c.accepted);
        g.m_bRunning = 0; // (nothing to end)
    }
}
