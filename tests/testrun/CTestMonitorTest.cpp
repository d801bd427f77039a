// The test screen between runs and its devices, headless: idle monitoring and its
// warnings, the battery check, the channels and zones a test uses and their texts, the
// air change rate shown, and devices that fail or are lost during a run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "testrun/CTestScreenState.h"
#include "tests/testrun/EngineOnThread.h"
#include "tests/testrun/EngineRig.h"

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
        rig.session.pages.m_TestSettings.m_bZoneActive[0][3] = true;
        g.m_nChannelsInUse = c.channels;
        g.SetWindowMaker(&maker);
        g.m_bAutoZeroRequest = 0;
        g.m_dLiveFlow = 812.0;
        g.m_nZoneAverageCount = 7;
        ASSERT_TRUE(g.CreateTestWindow());
        EXPECT_EQ(g.m_bAutoZeroRequest, c.request);
        EXPECT_EQ(g.m_dLiveFlow, 0.0);
        EXPECT_EQ(g.m_nZoneAverageCount, 0);
        g.SetWindowMaker(nullptr);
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
    EngineOnThread rig;
    rig.sim.m_dNoise = 0.0;
    rig.sim.m_dBaseline = 0.0;
    rig.sim.m_nRing = 0;
    std::vector<std::int64_t> zeroedAtMs; // on the engine's thread, read once it has stopped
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
            settings.m_bZoneActive[0][3 + z * 2] = true; // zones 3, 5, 7: need not be neighbours
        rig.graph.m_nCurrentDirection = 0;
        EXPECT_EQ(rig.graph.AssignGaugeChannels(), c.result);
        EXPECT_EQ(rig.graph.m_nGauges, c.gauges);
        EXPECT_EQ(rig.graph.m_nChannelsInUse, c.inUse);
        EXPECT_EQ(rig.graph.m_bInsufficientChannels != 0, c.insufficient);
        if (c.result) {
            EXPECT_EQ(rig.graph.m_nGaugeChannels[c.gauges - 1], c.lastSlotChannels);
        } else {
            EXPECT_EQ(devices.m_nStopAlls, 1);
        }
    }
}

// Zone channels carry the active zones in order, whichever they are.
TEST(TestEngine, ZoneChannelsFollowActiveZones)
{
    EngineRig rig;
    rig.TestZones({3, 5});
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
    rig.TestZones({3, 5});
    rig.graph.m_nCurrentDirection = 0;
    rig.graph.m_nChannelsInUse = 5;
    rig.graph.m_dZoneReading[3] = 12.34;
    rig.graph.m_dZoneZero[3] = 0.3;
    rig.graph.m_dZoneReading[4] = 7.0;
    rig.graph.m_dZoneReading[5] = -4.06;
    rig.graph.ShowZoneValues();
    EXPECT_EQ(TestScreenTexts::ZoneValue(RunNow(rig.graph), 3), QStringLiteral("12.0"));
    EXPECT_EQ(TestScreenTexts::ZoneValue(RunNow(rig.graph), 4), QString());
    EXPECT_EQ(TestScreenTexts::ZoneValue(RunNow(rig.graph), 5), QStringLiteral("-4.1"));
    EXPECT_EQ(TestScreenTexts::ZoneValue(RunNow(rig.graph), 42), QString());

    // A zero-flow measurement with the fan off: the zones read 0 on average.
    rig.sim.m_ZoneFractions = {0.5, 0.25, 0.1};
    rig.graph.m_nGaugeChannels[0] = 5;
    double p0 = 0, sd = 0;
    int count = 0;
    rig.graph.MeasureZeroFlow(&p0, &sd, &count, 1);
    EXPECT_GT(count, 0);
    for (int z : {3, 5})
        EXPECT_EQ(TestScreenTexts::ZoneValue(RunNow(rig.graph), z), QString::asprintf("%3.1f", rig.graph.m_dZoneZero[z])) << z;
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
    rig.TestZones({3, 4});
    rig.graph.m_Settings.zonalSwitch = true;
    rig.graph.m_Settings.zoneNames[0][3] = QStringLiteral("Loft");
    rig.graph.m_Settings.zoneNames[0][4] = QStringLiteral("Garage");
    rig.graph.m_nGauges = 2;
    rig.graph.m_nGaugeChannels[0] = 2;
    rig.graph.m_nGaugeChannels[1] = 2;
    rig.graph.m_nChannelsInUse = 4;
    rig.graph.UpdateChannelLabels();
    const TestRunSnapshot run = RunNow(rig.graph);
    EXPECT_EQ(run.zoneName[3], QStringLiteral("Loft"));
    EXPECT_EQ(TestScreenTexts::ZoneChannelText(run, 3), QStringLiteral("KM410 - 101 Ch A"));
    EXPECT_EQ(TestScreenTexts::ZoneChannelText(run, 4), QStringLiteral("KM410 - 101 Ch B"));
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
        EXPECT_TRUE(TestScreenTexts::AirChangeRate(RunNow(g).live.airChangeRate).isEmpty()) << p;
    }
    g.UpdateAirChangeRate(50.0, 1000.0, 0.65, 1);
    EXPECT_EQ(TestScreenTexts::AirChangeRate(RunNow(g).live.airChangeRate), QStringLiteral("4.00"));
    g.UpdateAirChangeRate(-50.0, 1000.0, 0.65, 0);
    EXPECT_TRUE(TestScreenTexts::AirChangeRate(RunNow(g).live.airChangeRate).isEmpty());
}

// Devices that fail during a run: the run ends cleanly, says so, and keeps what it had.
TEST(TestEngine, DeviceFaults)
{
    {
        SCOPED_TRACE("a reading fails right after the opening zero flow: no points");
        EngineRig rig;
        // The opening measurement takes 30 one-second averages of about ten readings.
        rig.GaugeFailsWhen([&] { return rig.graph.m_bRunning; });
        ASSERT_TRUE(rig.RunTest(0));
        EXPECT_EQ(rig.graph.m_nPointCount[0], 0);
        EXPECT_EQ(rig.graph.m_nCompletedTests[0], 0);
        EXPECT_EQ(rig.graph.m_nGauges, 0);
        EXPECT_EQ(rig.sim.m_nFanCommand, 0);
    }
    {
        SCOPED_TRACE("a gauge that goes silent after three points");
        EngineRig rig;
        rig.GaugeFailsWhen([&] { return rig.graph.m_nStep == 3; });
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
        EngineRig rig;
        rig.sim.m_bWifi = true;
        if (c.backAfter >= 0)
            rig.sim.m_nWifiBackAfter = c.backAfter;
        rig.sim.m_OnReading = [&](int n) {
            if (rig.graph.m_nStep == c.atStep && !rig.sim.m_nWifiLostAt)
                rig.sim.m_nWifiLostAt = n + 1;
        };
        ASSERT_TRUE(rig.RunTest(0));
        EXPECT_EQ(rig.sim.m_nReconnects, c.reconnects);
        EXPECT_EQ(rig.graph.m_nPointCount[0], c.points);
        if (c.completed >= 0)
            EXPECT_EQ(rig.graph.m_nCompletedTests[0], c.completed);
        if (c.backAfter < 0) // back at once: nobody is told of a lost connection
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
        rig.GaugeFailsWhen([&] { return rig.graph.Phase() == RunPhase::ZeroFlow && rig.graph.m_nStep == 10; }, 20);
        ASSERT_TRUE(rig.RunTest(0));
        EXPECT_EQ(rig.graph.m_nCompletedTests[0], 0);
        EXPECT_EQ(rig.graph.m_nPointCount[0], 11);
        EXPECT_EQ(rig.sim.m_nStopAlls, 1);
    }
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
    devices.m_bDepressurise = false;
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
    EXPECT_EQ(TestScreenTexts::Status(RunNow(rig.graph).status), QStringLiteral("Primary Device IS NOT CONNECTED"));
    EXPECT_EQ(rig.graph.m_nPointCount[0], 3);
    EXPECT_EQ(rig.graph.m_nCompletedTests[0], 0);
    bool told = false;
    for (const auto &m : rig.messages.Asked())
        told |= m.text.startsWith(QStringLiteral("Communication lost."));
    EXPECT_TRUE(told);

    rig.graph.m_bOffLine = true;
    rig.graph.UpdateReadings(0);
    EXPECT_EQ(TestScreenTexts::Status(RunNow(rig.graph).status), QStringLiteral("OFF LINE: Communication with devices disabled"));
}
