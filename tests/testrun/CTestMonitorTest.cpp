// The test screen between runs and its devices: idle monitoring and its warnings, the
// battery check, the channels and zones a test uses and their texts, the air change rate
// shown, and devices that fail or are lost during a run.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/CFileTextIndex.h"
#include "testrun/AirChangeRate.h"
#include "testrun/CTestScreenState.h"
#include "testrun/GaugeChannels.h"
#include "tests/testrun/EngineOnThread.h"

// A new test window (the view builds the screen anew after other devices were chosen)
// starts the idle means again, and zeroes the sensors at the next monitoring step when an
// active zone of the direction shown has a channel, and only then.
TEST(TestEngine, ANewWindowRestartsTheIdleMeansAndZeroesTheZones)
{
    const struct {
        const char *what;
        bool zonal;
        int zoneDirection; // the direction whose zone 3 is active
        bool zeroes;
    } cases[] = {
        {"no zonal testing", false, 0, false},
        {"a zone active in the other direction only", true, 1, false},
        {"zone 3 active on the gauge's third channel", true, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EngineOnThread rig;
        rig.sim.m_nChannels = 3;
        rig.sim.m_dNoise = 0.0;
        if (c.zonal)
            rig.TestZones({3}, c.zoneDirection);
        rig.Start();
        ASSERT_TRUE(WaitFor([&] { return rig.autoZeros >= 1; })); // the devices have just become ready
        ASSERT_TRUE(rig.WaitForReadings(20));
        int before = 0;
        {
            const CRunDataLock::Guard held(rig.graph.DataLock());
            rig.graph.DestroyTestWindow();
            ASSERT_TRUE(rig.graph.CreateTestWindow());
            before = rig.autoZeros;
        }
        // Three seconds of monitoring: far from the auto-zero of every 61 s.
        ASSERT_TRUE(rig.WaitForReadings(30));
        rig.Stop();
        EXPECT_EQ(rig.autoZeros - before, c.zeroes ? 1 : 0);
    }
    {
        SCOPED_TRACE("the idle means start again with the new window");
        // Half-way through a second of idle readings the building's pressure steps to 7 Pa,
        // and the window is made anew before that reading is taken (the engine waits on the
        // gauge meanwhile): the first mean shown after holds none of the readings before.
        std::atomic<int> firstShownAt{0};
        std::atomic<bool> stepped{false}, made{false};
        std::atomic<double> shownAfter{0.0};
        EngineOnThread rig;
        rig.sim.m_dNoise = 0.0;
        rig.sim.m_dBaseline = 2.0;
        rig.onReading = [&](int n) {
            const std::optional<double> shown = rig.Run().live.buildingPressure;
            if (!firstShownAt && shown)
                firstShownAt = n;
            if (firstShownAt && n == firstShownAt + 4) {
                rig.sim.m_dBaseline = 7.0;
                stepped = true;
                for (int i = 0; i < kGenerousWaitMs && !made; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            } else if (made && shown && *shown != 2.0 && shownAfter == 0.0) {
                shownAfter = *shown;
            }
        };
        rig.Start();
        ASSERT_TRUE(WaitFor([&] { return stepped.load(); }));
        {
            const CRunDataLock::Guard held(rig.graph.DataLock());
            rig.graph.DestroyTestWindow();
            EXPECT_TRUE(rig.graph.CreateTestWindow());
            made = true;
        }
        ASSERT_TRUE(WaitFor([&] { return shownAfter != 0.0; }));
        rig.Stop();
        EXPECT_EQ(shownAfter, 7.0);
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
        // The screen is open between runs, with this direction shown.
        EngineOnThread rig;
        rig.sim.m_dNoise = 0.0;
        rig.sim.m_dBaseline = c.pressure;
        rig.ShowDirection(c.direction);
        rig.Start();
        // Two seconds of idle readings: their means are checked once a second.
        ASSERT_TRUE(rig.WaitForReadings(20));
        rig.Stop();
        const bool warned = c.warning ? rig.Asked(c.warning)
                                      : (rig.Asked(Str::WarnWrongSignBuildingPressure) ||
                                         rig.Asked(Str::WarnMaxBuildingPressureExceeded));
        EXPECT_EQ(warned, c.warning != 0);
        EXPECT_EQ(rig.sim.m_nFanCommand, 0);
    }
    // The fan set by the slider between runs: the screen shows the building's pressure, with
    // no warning below the limit, and the sensors are zeroed again 61 s after the last time.
    std::vector<std::int64_t> zeroedAtMs; // on the engine's thread, read once it has stopped
    EngineOnThread rig;
    rig.sim.m_dNoise = 0.0;
    rig.sim.m_dBaseline = 0.0;
    rig.sim.m_nRing = 0;
    rig.sim.m_OnAutoZero = [&] {
        zeroedAtMs.push_back(rig.sim.NowMs());
        ++rig.autoZeros;
    };
    rig.Start();
    ASSERT_TRUE(WaitFor([&] { return rig.autoZeros >= 1; }));
    const double command = std::floor(rig.sim.CommandFor(30.0, 0));
    ASSERT_TRUE(rig.SendAndTake(OperatorEvent::kSliderMoved, static_cast<int>(command)));
    const QString steady = QString::asprintf("%3.1f", rig.sim.SteadyDeltaP(command, 0)).trimmed();
    ASSERT_TRUE(WaitFor([&] { return TestScreenTexts::Pressure(rig.Run().live.buildingPressure) == steady; },
                        kWholeRunWaitMs));
    ASSERT_TRUE(WaitFor([&] { return rig.autoZeros >= 2; }, kWholeRunWaitMs));
    rig.Stop();
    EXPECT_FALSE(rig.Asked(Str::WarnMaxBuildingPressureExceeded));
    ASSERT_GE(zeroedAtMs.size(), 2u);
    const std::int64_t apart = zeroedAtMs[1] - zeroedAtMs[0];
    EXPECT_GT(apart, 60000);
    EXPECT_LE(apart, 63000);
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
        EngineOnThread rig;
        rig.Settings([](TestRunSettings &s) { s.highPressureLimit = 90.0; });
        rig.ShowDirection(c.direction);
        rig.sim.m_dNoise = 0.0;
        rig.sim.m_dBaseline = c.pressure;
        rig.Start();
        ASSERT_TRUE(rig.WaitForReadings(20));
        rig.Stop();
        EXPECT_EQ(rig.Asked(Str::WarnMaxBuildingPressureExceeded), c.warning == Str::WarnMaxBuildingPressureExceeded);
        EXPECT_EQ(rig.Asked(Str::WarnWrongSignBuildingPressure), c.warning == Str::WarnWrongSignBuildingPressure);
        EXPECT_EQ(rig.sim.m_nFanCommand, 0);
    }
}

// Gauge batteries at the monitoring's auto-zero: the badge at 5.82 V and below, the
// too-low message below 5.52 V (the gauge is then let go, not zeroed), and a reading that
// is no reading.
TEST(TestEngine, BatteryCheck)
{
    struct Case {
        double volts;
        bool badge;
        bool tooLow;
    };
    for (const Case c : {Case{5.82, true, false}, Case{5.83, false, false}, Case{5.52, true, false},
                         Case{5.51, false, true}, Case{0.05, false, false}}) {
        SCOPED_TRACE(c.volts);
        EngineOnThread rig;
        rig.sim.m_dBattery = c.volts;
        rig.Start(!c.tooLow);
        if (c.tooLow)
            ASSERT_TRUE(WaitFor([&] { return rig.Asked(Str::Km410BatteryTooLow); }));
        else
            ASSERT_TRUE(rig.WaitForReadings(20));
        const TestRunSnapshot run = rig.Run();
        rig.Stop();
        EXPECT_EQ(run.batteryBadgeSlot, c.badge ? 0 : -1);
        EXPECT_EQ(rig.Asked(Str::Km410BatteryTooLow), c.tooLow);
        EXPECT_EQ(rig.sim.m_nAutoZeros > 0, !c.tooLow);
        if (c.tooLow) {
            EXPECT_GE(rig.sim.m_nStopAlls, 1);
            EXPECT_EQ(rig.sim.m_nReadings, 0);
        }
    }
}

// The channels a test reads, over the slots in order: the building and the fan on the
// primary device's first two, then a channel for every active zone.
TEST(TestEngine, ChannelAssignment)
{
    struct Case {
        const char *name;
        int zones;
        ChannelSlot devices[kEngineSlots];
        bool ok;
        bool insufficient;
        int gauges;
        int inUse;
        int channels[kEngineSlots]; // read, per slot in use (when ok)
    };
    const ChannelSlot none;
    const auto gauge = [](int channels) { return ChannelSlot{true, true, channels}; };
    const Case cases[] = {
        {"one gauge, no zones", 0, {gauge(2), none, none, none}, true, false, 1, 2, {2, 0, 0, 0}},
        {"a four-channel gauge, no zones: two read", 0, {gauge(4), none, none, none}, true, false, 1, 2, {2, 0, 0, 0}},
        {"three zones, two gauges", 3, {gauge(2), gauge(2), none, none}, false, true, 2, 4, {}},
        {"three zones, three gauges", 3, {gauge(2), gauge(2), gauge(2), none}, true, false, 3, 5, {2, 2, 1, 0}},
        {"two zones on a four-channel gauge", 2, {gauge(4), gauge(2), none, none}, true, false, 1, 4, {4, 2, 0, 0}},
        // connected, but its one channel cannot carry both the building and the fan pressure
        {"a one-channel primary", 0, {gauge(1), none, none, none}, false, true, 1, 0, {}},
        {"the zone's gauge not connected", 1, {gauge(2), {true, false, 0}, none, none}, false, false, 1, 2, {}},
        {"the primary not connected", 0, {{true, false, 0}, none, none, none}, false, false, 0, 0, {}},
        // the slots read are the first ones: a gauge behind an empty slot carries no zone
        {"a zone's gauge behind an empty slot", 1, {gauge(2), none, gauge(2), none}, false, true, 1, 2, {}},
        {"no zones, a gauge behind an empty slot", 0, {gauge(2), none, gauge(2), none}, true, false, 1, 2, {2, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ChannelPlan plan = PlanGaugeChannels(c.devices, c.zones);
        EXPECT_EQ(plan.ok, c.ok);
        EXPECT_EQ(plan.insufficient, c.insufficient);
        EXPECT_EQ(plan.gauges, c.gauges);
        EXPECT_EQ(plan.channelsInUse, c.inUse);
        if (c.ok)
            for (int j = 0; j < c.gauges; ++j)
                EXPECT_EQ(plan.channels[j], c.channels[j]) << j;
    }
}

// Zone channels carry the active zones in order, whichever they are.
TEST(TestEngine, ZoneOfChannel)
{
    ZoneArray<bool> active{};
    active[4] = active[7] = true;
    const struct {
        bool zonal;
        int k;
        int zone;
    } cases[] = {{true, 0, 4}, {true, 1, 7}, {true, 2, 0}, {true, -1, 0}, {false, 0, 3}, {false, 5, 8}, {false, 6, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(ZoneOfChannel(c.k, c.zonal, active), c.zone) << c.zonal << " " << c.k;
}

// The zone panel as the screen shows it: two gauges of two channels and zones 3 and 5
// active, so zone 3 is channel A and zone 5 channel B of the second gauge; the zones' live
// values, less their zero flow once a test has measured it; too few channels for the zones.
TEST(TestEngine, ZonesOnTheScreen)
{
    {
        std::atomic<double> zone3{0.0}, zone5{0.0};
        std::atomic<int> seen{0};
        EngineOnThread rig;
        rig.sim.m_nSlots = 2;
        rig.sim.m_DeviceLabels[0] = QStringLiteral("KM410 - 100");
        rig.sim.m_DeviceLabels[1] = QStringLiteral("KM410 - 101");
        rig.sim.m_ZoneFractions = {0.5, 0.25};
        rig.sim.m_dZoneBaseline = 4.0;
        rig.sim.m_dNoise = 0.0;
        rig.sim.m_nRing = 0;
        rig.TestZones({3, 5});
        rig.Settings([](TestRunSettings &s) {
            s.zoneNames[0][3] = QStringLiteral("Loft");
            s.zoneNames[0][5] = QStringLiteral("Garage");
        });
        rig.Start(false);
        ASSERT_TRUE(WaitFor([&] { return rig.Run().gauges == 2 && rig.Run().devicesLive; }));
        TestRunSnapshot run = rig.Run();
        EXPECT_EQ(run.zoneName[3], QStringLiteral("Loft"));
        EXPECT_EQ(run.zoneName[5], QStringLiteral("Garage"));
        EXPECT_EQ(TestScreenTexts::ZoneChannelText(run, 3), QStringLiteral("KM410 - 101 Ch A"));
        EXPECT_EQ(TestScreenTexts::ZoneChannelText(run, 4), QString());
        EXPECT_EQ(TestScreenTexts::ZoneChannelText(run, 5), QStringLiteral("KM410 - 101 Ch B"));

        // Between runs, the fan set by the slider: the zones read as the gauge gives them.
        const double command = std::floor(rig.sim.CommandFor(30.0, 0));
        ASSERT_TRUE(rig.SendAndTake(OperatorEvent::kSliderMoved, static_cast<int>(command)));
        const double deltaP = rig.sim.SteadyDeltaP(command, 0);
        ASSERT_TRUE(WaitFor([&] {
            run = rig.Run();
            return run.live.zone[3] && std::fabs(*run.live.zone[3] - (0.5 * deltaP + 4.0)) < 0.05;
        }, kWholeRunWaitMs));
        ASSERT_TRUE(run.live.zone[5]);
        EXPECT_NEAR(*run.live.zone[5], 0.25 * deltaP + 4.0, 0.05);
        EXPECT_FALSE(run.live.zone[4]);

        // A test: after its zero flow the zones read less their zero-flow pressure.
        ASSERT_TRUE(rig.SendAndTake(OperatorEvent::kFanStop));
        rig.onReading = [&](int) {
            const TestRunSnapshot now = rig.Run();
            if (now.phase == RunPhase::Adjusting && now.live.zone[3] && now.live.zone[5] &&
                *now.live.zone[3] > 5.0) { // the fan has built the pressure up
                zone3 = *now.live.zone[3];
                zone5 = *now.live.zone[5];
                ++seen;
            }
        };
        ASSERT_TRUE(rig.StartTest(0));
        ASSERT_TRUE(WaitFor([&] { return seen >= 5; }, kWholeRunWaitMs));
        rig.Stop();
        EXPECT_NEAR(zone3.load(), 2.0 * zone5.load(), 0.05); // 4 Pa apart when the zero flow stays in
        EXPECT_FALSE(rig.Run().live.zone[4]);
    }
    {
        SCOPED_TRACE("three zones, two gauges of two channels");
        EngineOnThread rig;
        rig.sim.m_nSlots = 2;
        rig.TestZones({3, 5, 7});
        rig.Start(false);
        ASSERT_TRUE(WaitFor([&] {
            const RunStatus status = rig.Run().status;
            return status.kind == RunStatus::kString && status.stringId == Str::InsufficientChannelsForTest;
        }));
        rig.Stop();
        EXPECT_GE(rig.sim.m_nStopAlls, 1);
        EXPECT_EQ(rig.Run().gauges, 0);
        EXPECT_EQ(rig.sim.m_nReadings, 0);
    }
}

// A test file's gauges written back while the device check has found more gauges than the
// file records: the first without its serial gives its first lines only, and the records end
// at the first without a model (the file's third has none), whatever the gauges found.
TEST(TestEngine, TheGaugeSectionEndsAtTheFilesFirstGaugeWithoutAModel)
{
    EngineOnThread rig;
    rig.sim.m_nSlots = 3; // three zones take a channel of the second and the third gauge
    rig.TestZones({3, 4, 5});
    rig.Start(false);
    ASSERT_TRUE(WaitFor([&] { return rig.Run().gauges == 3 && rig.Run().devicesLive; }));
    const CRunDataLock::Guard held(rig.graph.DataLock());
    rig.graph.ReadFileGauges(CFileTextIndex(QStringLiteral("\nCONNECTED MANOMETER(S) INFO\n"
                                                           "Micromanometer_Model: KM410 \nMicromanometer_Serial_Number: \n"
                                                           "Aux1_Micromanometer_Model: KM410 \n"
                                                           "Aux1_Micromanometer_Serial_Number: 5\n"
                                                           "Aux2_Micromanometer_Serial_Number: 9\n")),
                             0);
    ASSERT_EQ(rig.graph.FileGaugeCount(), 2);
    const QString text = rig.graph.WriteGaugeSection();
    EXPECT_TRUE(text.startsWith(QStringLiteral("\nMicromanometer_Model: KM410 \nMicromanometer_Serial_Number: \n")));
    EXPECT_FALSE(text.contains(QStringLiteral("\nPr_Channels:")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nAux1_Pr_Channels: \n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nAux1_PrB_Neg_C3_Calibration: \n")));
    EXPECT_FALSE(text.contains(QStringLiteral("Aux2_")));
}

// The zone value texts: one decimal, nothing for a zone without a value or out of range.
TEST(TestEngine, ZoneValueTexts)
{
    TestRunSnapshot run;
    run.live.zone[3] = 12.04;
    run.live.zone[5] = -4.06;
    run.live.zone[6] = 0.0;
    const struct {
        int zone;
        const char *text;
    } cases[] = {{3, "12.0"}, {4, ""}, {5, "-4.1"}, {6, "0.0"}, {2, ""}, {9, ""}, {42, ""}};
    for (const auto &c : cases)
        EXPECT_EQ(TestScreenTexts::ZoneValue(run, c.zone), QString::fromLatin1(c.text)) << c.zone;
}

// The air change rate of the live display: strictly between 40 and 60 Pa of either sign,
// at 50 Pa by the direction's exponent once a test is fitted (the assumed one before).
TEST(TestEngine, AirChangeRateWindow)
{
    const struct {
        double pressure, flow, volume, n;
        bool fitted;
        double rate; // -1: none
    } cases[] = {
        {50.0, 1000.0, 250.0, 0.65, true, 4.0},
        {-50.0, 1000.0, 250.0, 0.65, true, 4.0},
        {40.0, 1000.0, 250.0, 0.65, true, -1},
        {60.0, 1000.0, 250.0, 0.65, true, -1},
        {-60.0, 1000.0, 250.0, 0.65, true, -1},
        {39.0, 1000.0, 250.0, 0.65, true, -1},
        {40.1, 1000.0, 250.0, 0.5, true, 4.0 * std::sqrt(50.0 / 40.1)},
        {59.9, 1000.0, 250.0, 0.5, false, 4.0 * std::pow(50.0 / 59.9, 0.65)},
        {50.0, 1000.0, 0.0, 0.65, true, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pressure);
        const std::optional<double> rate = LiveAirChangeRate(c.pressure, c.flow, c.volume, c.n, c.fitted);
        ASSERT_EQ(rate.has_value(), c.rate >= 0);
        if (rate)
            EXPECT_NEAR(*rate, c.rate, 1e-9);
    }
    TestRunSnapshot run;
    run.live.airChangeRate = LiveAirChangeRate(50.0, 1000.0, 250.0, 0.65, false);
    EXPECT_EQ(TestScreenTexts::AirChangeRate(run.live.airChangeRate), QStringLiteral("4.00"));
}

// Devices that fail during a run: the run ends cleanly, says so, and keeps what it had.
TEST(TestEngine, DeviceFaults)
{
    const QString lost = QStringLiteral("Communication lost.");
    // The gauge fails for good at the first reading the run shows in this state (on the
    // engine's thread), and mends when the test says so.
    struct Failing {
        EngineOnThread &rig;
        std::function<bool(const TestRunSnapshot &)> when;
        std::atomic<bool> mend{false};
        void Arm()
        {
            rig.onReading = [this](int n) {
                if (mend) {
                    rig.sim.m_nReadFaultAt = 0;
                } else if (!rig.sim.m_nReadFaultAt && when(rig.Run())) {
                    rig.sim.m_nReadFaultAt = n;
                    rig.sim.m_nReadFaultCount = 1000000;
                }
            };
        }
    };
    {
        SCOPED_TRACE("a reading fails right after the opening zero flow: no points");
        EngineOnThread rig;
        Failing failing{rig, [](const TestRunSnapshot &run) { return run.phase == RunPhase::Adjusting; }};
        failing.Arm();
        rig.Start();
        ASSERT_TRUE(rig.RunTest(0));
        const TestRunSnapshot run = rig.Run();
        rig.Stop();
        EXPECT_EQ(run.pointCount[0], 0);
        EXPECT_EQ(run.completedTests[0], 0);
        EXPECT_EQ(rig.sim.m_nFanCommand, 0);
        EXPECT_EQ(rig.Told(lost), 1);
    }
    {
        SCOPED_TRACE("a gauge that goes silent after three points");
        EngineOnThread rig;
        Failing failing{rig, [](const TestRunSnapshot &run) { return run.step == 3; }};
        failing.Arm();
        rig.Start();
        ASSERT_TRUE(rig.RunTest(0));
        TestRunSnapshot run = rig.Run();
        EXPECT_EQ(run.pointCount[0], 4); // the opening reading and three points
        EXPECT_EQ(run.completedTests[0], 0);
        EXPECT_EQ(rig.Told(lost), 1);
        // The gauge answers again; the next test offers to remove the unclosed readings
        // before it starts: Yes.
        failing.mend = true;
        ASSERT_TRUE(WaitFor([&] { return rig.Run().gauges == 1 && rig.Run().devicesLive; }, kWholeRunWaitMs));
        rig.prompts.m_AnswerMessage = [](const zv::MessageRequest &r) {
            return r.buttonSet == zv::kButtonSetYesNo ? zv::kIdYes : zv::kIdOk;
        };
        const std::size_t asked = rig.prompts.m_Messages.size();
        ASSERT_TRUE(rig.RunTest(0));
        run = rig.Run();
        rig.Stop();
        bool offered = false;
        for (std::size_t i = asked; i < rig.prompts.m_Messages.size(); ++i)
            offered |= rig.prompts.m_Messages[i].buttonSet == zv::kButtonSetYesNo;
        EXPECT_TRUE(offered);
        EXPECT_EQ(run.pointCount[0], 12);
        EXPECT_EQ(run.completedTests[0], 1);
    }
    // A WiFi gauge lost as the run reaches a step: how often the engine reconnects and
    // what the run keeps (completed -1: not checked).
    struct WifiLoss {
        const char *what;
        int atStep, backAfter, reconnects, points, completed;
    };
    for (const WifiLoss &c : {WifiLoss{"a WiFi gauge lost while adjusting comes back at once", 4, -1, 1, 12, 1},
                              WifiLoss{"a WiFi gauge that answers again at the third attempt", 6, 3, 3, 12, -1},
                              WifiLoss{"a WiFi gauge that does not come back", 2, 0, 30, 3, 0}}) {
        SCOPED_TRACE(c.what);
        EngineOnThread rig;
        rig.sim.m_bWifi = true;
        if (c.backAfter >= 0)
            rig.sim.m_nWifiBackAfter = c.backAfter;
        rig.onReading = [&](int n) {
            if (rig.Run().step == c.atStep && rig.Run().phase == RunPhase::Adjusting && !rig.sim.m_nWifiLostAt)
                rig.sim.m_nWifiLostAt = n;
        };
        rig.Start();
        ASSERT_TRUE(rig.RunTest(0));
        const TestRunSnapshot run = rig.Run();
        rig.Stop();
        EXPECT_EQ(rig.sim.m_nReconnects, c.reconnects);
        EXPECT_EQ(run.pointCount[0], c.points);
        if (c.completed >= 0)
            EXPECT_EQ(run.completedTests[0], c.completed);
        if (c.backAfter < 0) // back at once: nobody is told of a lost connection
            EXPECT_EQ(rig.Told(lost), 0);
    }
    {
        SCOPED_TRACE("a WiFi gauge lost during the opening zero flow: the measurement starts again");
        // The count of the opening zero flow's one-second averages as the screen shows it:
        // it falls back once, when the measurement starts again, and reaches thirty after.
        std::atomic<int> shown{0}, fallsBack{0};
        EngineOnThread rig;
        rig.sim.m_bWifi = true;
        rig.onReading = [&](int n) {
            const TestRunSnapshot run = rig.Run();
            if (run.phase != RunPhase::ZeroFlow || run.pointCount[0] > 0)
                return;
            if (!rig.sim.m_nWifiLostAt)
                rig.sim.m_nWifiLostAt = n + 50; // five seconds in
            const int samples = run.live.samples.value_or(0);
            if (samples < shown)
                ++fallsBack;
            shown = samples;
        };
        rig.Start();
        ASSERT_TRUE(rig.RunTest(0));
        const TestRunSnapshot run = rig.Run();
        rig.Stop();
        EXPECT_EQ(fallsBack, 1);
        EXPECT_GE(shown, 29);
        EXPECT_EQ(rig.sim.m_nReconnects, 1);
        EXPECT_EQ(run.pointCount[0], 12);
        EXPECT_EQ(run.completedTests[0], 1);
    }
    {
        SCOPED_TRACE("the closing auto-zero fails: the station is not closed, and the user is told");
        EngineOnThread rig;
        // The auto-zero once the last point is stored fails.
        rig.onAutoZero = [&] {
            if (rig.Run().pointCount[0] == 11 && !rig.sim.m_nAutoZeroFailAt)
                rig.sim.m_nAutoZeroFailAt = rig.sim.m_nAutoZeros;
        };
        rig.Start();
        ASSERT_TRUE(rig.RunTest(0));
        const TestRunSnapshot run = rig.Run();
        const int ringOfTheLastPoint = rig.Data([](const CTestDataModel &d) { return d.m_nRingCode[0][10]; });
        rig.Stop();
        EXPECT_EQ(run.completedTests[0], 0);
        EXPECT_EQ(run.pointCount[0], 11);
        EXPECT_EQ(ringOfTheLastPoint, 3); // the last point, no closing reading after it
        bool told = false;
        for (const auto &m : rig.prompts.m_Messages)
            told |= m.text.contains(QStringLiteral("not measured"));
        EXPECT_TRUE(told);
    }
    {
        SCOPED_TRACE("the device is lost during the closing zero flow");
        EngineOnThread rig;
        Failing failing{rig, [](const TestRunSnapshot &run) { return run.phase == RunPhase::ZeroFlow && run.step == 10; }};
        failing.Arm();
        rig.Start();
        ASSERT_TRUE(rig.RunTest(0));
        const TestRunSnapshot run = rig.Run();
        rig.Stop();
        EXPECT_EQ(run.completedTests[0], 0);
        EXPECT_EQ(run.pointCount[0], 11);
        EXPECT_GE(rig.sim.m_nStopAlls, 1);
        EXPECT_EQ(rig.sim.m_nFanCommand, 0);
    }
}

// The device status: a device found not connected during a run winds the run down and
// says so, keeping what was measured; off line says so and nothing else.
TEST(TestEngine, DeviceStatusAndLostDevice)
{
    EngineOnThread rig;
    // The gauge is unplugged as the run reaches its third target: it no longer answers.
    rig.onReading = [&](int n) {
        if (rig.Run().step == 2 && rig.sim.m_bConnected) {
            rig.sim.m_bConnected = false;
            rig.sim.m_nReadFaultAt = n;
            rig.sim.m_nReadFaultCount = 1000000;
        }
    };
    rig.Start();
    ASSERT_TRUE(rig.RunTest(0));
    ASSERT_TRUE(WaitFor([&] { return TestScreenTexts::Status(rig.Run().status) == QStringLiteral("Primary Device IS NOT CONNECTED"); }));
    const TestRunSnapshot run = rig.Run();
    EXPECT_EQ(run.pointCount[0], 3);
    EXPECT_EQ(run.completedTests[0], 0);
    EXPECT_EQ(rig.Told(QStringLiteral("Communication lost.")), 1);
    EXPECT_EQ(rig.sim.m_nFanCommand, 0);

    rig.ShowOffLine(true);
    ASSERT_TRUE(WaitFor([&] { return TestScreenTexts::Status(rig.Run().status) == QStringLiteral("OFF LINE: Communication with devices disabled"); }));
    rig.Stop();
}
