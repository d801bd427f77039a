// Fan control, headless: the ring decision, the adjustment toward a target and its gain,
// and the fan keys; the rules' limits one step either side.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "tests/testrun/EngineOnThread.h"
#include "testrun/RingDecision.h"
#include "tests/testrun/EngineRig.h"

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
    // A gauge's full scale, a fan whose smallest opening is ring 5; target 50 Pa within 2 Pa,
    // the ring usable from 25 Pa of fan pressure.
    const auto input = [](const Case &c, const double *history) {
        RingDecisionInput in;
        in.fanPressure = c.fan;
        in.deltaP = c.deltaP;
        in.directionFlag = c.direction;
        in.ring = c.ring;
        in.target = 50.0;
        in.tolerance = 2.0;
        in.deltaPs = history;
        in.count = 10;
        in.full = c.full != 0;
        in.minFanPressure = 25.0;
        in.fanCommand = c.command;
        in.fullScale = 16127.0;
        in.largestRing = 5;
        return in;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        double history[10];
        for (int i = 0; i < 10; ++i)
            history[i] = c.deltaP + (c.straddle ? (i % 2 ? 0.5 : -0.5) : 0.0);
        RingMemory memory;
        memory.prevRing = c.prevRing;
        const RingDecisionResult r = DecideRing(input(c, history), memory);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.nextRing, c.next);
        if (c.prevAfter != -1 || c.status == 1) {
            EXPECT_EQ(memory.prevRing, c.prevAfter);
        }
    }
    // A ring the operator picked wins over everything, once.
    double history[10] = {};
    RingMemory memory;
    memory.forcedRing = 4;
    const Case anything{"", 0, 1, -1, 0, 0, 0, false, 1, 0, 4, 1};
    const RingDecisionResult r = DecideRing(input(anything, history), memory);
    EXPECT_EQ(r.nextRing, 4);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(memory.forcedRing, -1);
    EXPECT_EQ(memory.prevRing, 1);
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

// Between runs the fan keys step the fan from the slider's position, faster while held,
// within the device's range, and no auto-zero comes while a key is held; a prompt that takes
// the key-up (here: idle monitoring's warning of too high a pressure, which stops the fan)
// leaves no key held, and the auto-zeros come again.
TEST(TestEngine, FanKeysAndHeldFlags)
{
    EngineOnThread rig;
    rig.Start();
    // The first monitoring step zeroes the sensors.
    ASSERT_TRUE(WaitFor([&] { return rig.autoZeros >= 1; }));
    rig.Send(OperatorEvent::kFanKeyDown, kKeyRight);
    rig.Send(OperatorEvent::kFanKeyDown, kKeyRight);
    ASSERT_TRUE(rig.SendAndTake(OperatorEvent::kFanKeyDown, kKeyPageUp));
    EXPECT_EQ(rig.Run().fanCommand, 1 + 3 + 20);
    EXPECT_EQ(rig.Run().sliderCommand, 1 + 3 + 20);
    // The key stays down for 70 s of readings: no auto-zero.
    const int zeroedBefore = rig.autoZeros;
    ASSERT_TRUE(rig.WaitForReadings(700));
    EXPECT_EQ(rig.autoZeros, zeroedBefore);
    // The slider to its end: the fan at full scale, never beyond; the building goes past the
    // high pressure limit, the warning stops the fan, and its prompt took the key-up.
    ASSERT_TRUE(rig.SendAndTake(OperatorEvent::kSliderMoved, 20000));
    ASSERT_TRUE(WaitFor([&] { return rig.Asked(Str::WarnMaxBuildingPressureExceeded) && rig.Run().fanCommand == 0; }));
    EXPECT_TRUE(WaitFor([&] { return rig.autoZeros > zeroedBefore; }, kWholeRunWaitMs));
    // Once the building has come down, the step is back to one count a press, and the fan
    // never goes below rest.
    ASSERT_TRUE(WaitFor([&] { return std::fabs(rig.Run().live.buildingPressure.value_or(100.0)) < 5.0; }));
    ASSERT_TRUE(rig.SendAndTake(OperatorEvent::kFanKeyDown, kKeyUp));
    EXPECT_EQ(rig.Run().fanCommand, 1);
    ASSERT_TRUE(rig.SendAndTake(OperatorEvent::kFanKeyDown, kKeyPageDown));
    EXPECT_EQ(rig.Run().fanCommand, 0);
    rig.Stop();
    EXPECT_EQ(rig.sim.m_nMaxFanCommand, 16127);
    EXPECT_EQ(rig.sim.m_nFanCommand, 0);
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
            return g.m_bRunning && g.Phase() != RunPhase::ZeroFlow && !g.m_bOnTarget && g.Phase() != RunPhase::Sampling &&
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
