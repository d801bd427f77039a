// Fan control, headless: the ring decision, the adjustment toward a target and its gain,
// and the fan keys and slider; the rules' limits one step either side.
#include <cmath>

#include <gtest/gtest.h>

#include "tests/testrun/EngineOnThread.h"
#include "testrun/FanAdjustment.h"
#include "testrun/RingDecision.h"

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

// One pass of an adjustment: pass 1 measures, passes 2 to 10 move the command by the rate
// times the step size, the way that brings the pressure toward the target, unless the
// building is already moving toward it; always within the device's range.
TEST(TestEngine, AdjustmentPassCommand)
{
    struct Case {
        const char *name;
        FanPassInput in;
        double expected;
    };
    const auto pass = [](double command, double error, double change = 0.0, int direction = 0, double rate = 1.0,
                         double fullScale = 16127.0, int n = 2) {
        return FanPassInput{.pass = n,
                            .command = command,
                            .error = error,
                            .change = change,
                            .directionFlag = direction,
                            .rate = rate,
                            .fullScale = fullScale};
    };
    const Case cases[] = {
        {"pass 1 only measures", pass(1000, -20, 0, 0, 1, 16127, 1), 1000},
        {"10 Pa or more below: 5 counts", pass(1000, -20), 1005},
        {"within 10 Pa: half the error", pass(1000, -4), 1002},
        {"above the target: down", pass(1000, 10), 995},
        {"on the target: still", pass(1000, 0), 1000},
        {"the rate scales the step", pass(1000, -20, 0, 0, 2.5), 1012.5},
        {"below, already rising: left to rise", pass(1000, -20, 0.5), 1000},
        {"above, already falling: left to fall", pass(1000, 20, -0.5), 1000},
        {"below and falling: up", pass(1000, -20, -0.5), 1005},
        {"depressurisation beyond its target: less fan", pass(1000, -20, 0, 1), 995},
        {"depressurisation short of its target: more fan", pass(1000, 20, 0, 1), 1005},
        {"never above full scale", pass(16100, -49.5, 0, 0, 80), 16127},
        {"never below 0", pass(100, 30, 0, 0, 80), 0},
        {"the data box's full scale", pass(4000, -49.5, 0, 0, 80, 4095), 4095},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(NextFanCommand(c.in), c.expected) << c.name;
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
        EXPECT_DOUBLE_EQ(AdjustStepSize(c.error), c.step) << c.error;
}

// While the command keeps its way the gain grows by 1.2 a step, up to 80 with a gauge in the
// first slot and 20 with the data box; a cruise's gain stops at 20 with either; a command
// that turns starts again at 1. Each cap one step either side.
TEST(TestEngineLimits, GainCaps)
{
    const struct {
        const char *name;
        bool box;
        bool cruise;
        int previousTrend;
        int trend;
        double before;
        double after;
    } cases[] = {
        {"gauge, below the cap", false, false, 1, 1, 66.6, 79.92},
        {"gauge, at the cap", false, false, 1, 1, 66.7, 80.0},
        {"gauge, past the box's cap", false, false, 1, 1, 20.0, 24.0},
        {"box, below the cap", true, false, 1, 1, 16.6, 19.92},
        {"box, at the cap", true, false, 1, 1, 16.7, 20.0},
        {"gauge cruise, below the cap", false, true, 1, 1, 16.6, 19.92},
        {"gauge cruise, at the cap", false, true, 1, 1, 16.7, 20.0},
        {"box cruise, at the cap", true, true, 1, 1, 16.7, 20.0},
        {"still going down", false, false, -1, -1, 1.0, 1.2},
        {"turned down", false, false, 1, -1, 50.0, 1.0},
        {"turned up", true, true, -1, 1, 10.0, 1.0},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(NextFanGain(c.before, c.previousTrend, c.trend, c.box, c.cruise), c.after, 1e-9) << c.name;
}

// A target is accepted only when the ring decision says sample, the gain has settled to 1.4
// or less (the command no longer runs one way) and the pressure is within the tolerance, or
// the target is collected at the highest pressure reached.
TEST(TestEngineLimits, TargetAcceptedOnlyWithTheGainAtMost14)
{
    const auto readings = [](double gain, double deltaP, bool sample = true, bool highest = false) {
        return TargetReadings{.ringSaysSample = sample,
                              .gain = gain,
                              .collectAtHighest = highest,
                              .deltaP = deltaP,
                              .target = 50.0,
                              .tolerance = 2.0};
    };
    const struct {
        const char *name;
        TargetReadings in;
        bool accepted;
    } cases[] = {
        {"gain just below 1.4", readings(1.39, 50.5), true},
        {"gain 1.4", readings(1.4, 50.5), true},
        {"gain just above 1.4", readings(1.41, 50.5), false},
        {"the ring decision goes on adjusting", readings(1.0, 50.5, false), false},
        {"at the tolerance", readings(1.0, 52.0), true},
        {"past the tolerance", readings(1.0, 52.1), false},
        {"depressurisation on its target", readings(1.0, -49.0), true},
        {"collected at the highest pressure", readings(1.0, 30.0, true, true), true},
        {"at the highest pressure, the gain still high", readings(1.41, 30.0, true, true), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TargetAccepted(c.in), c.accepted) << c.name;
}

// The fan follows the slider between runs within the range of the device in the first slot,
// and the semi-automatic method never drives it.
TEST(TestEngineLimits, TheSliderStaysWithinTheDevicesRange)
{
    const struct {
        const char *name;
        bool gauge;
        char method;
        int fullScale; // the highest command the fan receives; 0: none sent
    } cases[] = {
        {"gauge", true, 'A', 16127},
        {"data box", false, 'A', 4095},
        {"semi-automatic", true, 'S', 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EngineOnThread rig(c.method);
        rig.sim.m_bGauge = c.gauge;
        rig.Start();
        ASSERT_TRUE(rig.SendAndTake(OperatorEvent::kSliderMoved, 20000));
        ASSERT_TRUE(rig.SendAndTake(OperatorEvent::kFanKeyDown, kKeyPageUp));
        ASSERT_TRUE(rig.SendAndTake(OperatorEvent::kFanKeyUp, kKeyPageUp));
        rig.Stop();
        EXPECT_EQ(rig.sim.m_nMaxFanCommand, c.fullScale);
        if (c.fullScale == 0)
            EXPECT_EQ(rig.sim.m_nFanCommandsSent, 0);
    }
}
