// The test engine over the real device code: the adapter's workers, the device object and
// its serial protocol, termios, down to a simulated gauge on a pseudo-terminal whose
// readings follow the simulated building.
#include <gtest/gtest.h>

#include <atomic>

#include "devices/CZelCommunications.h"
#include "resources/StringIds.h"
#include "tests/devices/SimPorts.h"
#include "tests/devices/sim/CSimGauge.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/RigByteTimeout.h"
#include "tests/testrun/BuildingBehindGauge.h"
#include "tests/testrun/EngineOnThread.h"
#include "testrun/CDeviceSlotsAdapter.h"

namespace {

// The engine on its thread with the view's device slots: the building behind a gauge on a
// pseudo-terminal, a short automatic test set up, ring C fitted. No test here is about how
// long the device waits for a byte: its device waits the rig's time.

struct PtyRig {
    PtyRig()
    {
        device.m_nByteTimeout = kRigByteTimeoutMs;
        // A gauge whose memory reports its two pressure channels, its battery at 9 V (a run
        // refuses a gauge whose battery is low).
        gauge.SetEeprom(248, 2);
        gauge.SetBatteryByte(212);
        gauge.Start();
        device.InitChannelTable();
        devices.SetSlots({.devices = {&device}, .portNumbers = {ports.Add(gauge), 0, 0, 0}});
        engine.sim.m_nReadMs = 150; // fewer readings to a one-second average
        engine.UseDevices(&devices);
        engine.Settings([this](TestRunSettings &run) { SetShortAutomaticTest(engine.session.pages.m_TestSettings, run); });
        engine.prompts.m_nStartRing = 3;
        engine.prompts.m_bFitEveryRing = false;
    }
    // The engine lets the devices go before they go.
    ~PtyRig() { engine.thread.Stop(); }

    // The user was told of a lost gauge.
    bool ToldCommunicationLost() const
    {
        bool told = false;
        for (const auto &m : engine.prompts.m_Messages)
            told |= m.text.startsWith(QStringLiteral("Communication lost."));
        for (const auto &m : engine.messages.Asked())
            told |= m.text.startsWith(QStringLiteral("Communication lost."));
        return told;
    }

    EngineOnThread engine;
    CSimPorts ports;
    CSimGauge gauge;
    CZelCommunications device;
    CBuildingBehindGauge devices{engine.sim, gauge};
};

} // namespace

// The view has the engine check the devices: they are selected and their channels assigned
// over the port; then a short automatic test runs through the gauge's protocol.
TEST(TestEngineDevices, ShortTestOverTheSerialGauge)
{
    PtyRig rig;
    EngineOnThread &engine = rig.engine;
    engine.Start();
    const TestRunSnapshot ready = engine.Run();
    EXPECT_EQ(ready.gauges, 1);
    EXPECT_EQ(ready.channelsInUse, 2);
    const int zeroedBefore = rig.gauge.AutoZeroCount();
    ASSERT_TRUE(engine.RunTest(0));
    engine.Stop();
    const TestRunSnapshot after = engine.Run();
    // A run that ended early says how: what it asked and where it stood.
    EXPECT_EQ(after.completedTests[0], 1) << engine.Story();
    ASSERT_EQ(after.pointCount[0], 4) << engine.Story();
    const double baseline = engine.sim.m_dBaseline;
    EXPECT_NEAR(engine.Data([](const CTestDataModel &d) { return d.m_dBuildingPressure[0][1]; }) - baseline, 30.0, 3.0);
    EXPECT_NEAR(engine.Data([](const CTestDataModel &d) { return d.m_dBuildingPressure[0][2]; }) - baseline, 50.0, 3.0);
    EXPECT_GT(rig.gauge.AutoZeroCount() - zeroedBefore, 2);
    EXPECT_GT(rig.gauge.FanCommands(), 10);
    EXPECT_LE(rig.gauge.FanSpeed(), 40); // stopped at the end
    // The test keeps its record of the gauge that measured it, as the gauge identified itself,
    // after the view has let the devices go.
    engine.graph.ForgetGauges();
    const QString section = engine.graph.WriteGaugeSection();
    for (const char *line : {"\nMicromanometer_Serial_Number: 4321\n", "\nFirmware_Version: 17\n", "\nPr_Channels: 2\n",
                             "\nDevice_Type: 2\n"})
        EXPECT_TRUE(section.contains(QLatin1String(line))) << line << section.toStdString();
}

// A gauge that goes silent, or answers garbage, while the fan is brought to the second
// target: the run ends with the message, the points measured stay, and no wait is longer
// than the device's own time-outs.
TEST(TestEngineDevices, GaugeFailsMidTest)
{
    for (auto mode : {CPtyInstrument::Mode::Silent, CPtyInstrument::Mode::Garbage}) {
        SCOPED_TRACE(static_cast<int>(mode));
        // The points the run had when the gauge failed; -1 until then.
        std::atomic<int> pointsWhenFailed{-1};
        PtyRig rig;
        EngineOnThread &engine = rig.engine;
        engine.onReading = [&](int) {
            const TestRunSnapshot run = engine.Run();
            if (pointsWhenFailed < 0 && run.step == 1 && run.phase == RunPhase::Adjusting) {
                pointsWhenFailed = run.pointCount[0];
                rig.gauge.SetMode(mode);
            }
        };
        engine.Start();
        ASSERT_TRUE(engine.RunTest(0));
        engine.Stop();
        // A run that ended before the gauge was failed here lost it to something else.
        ASSERT_EQ(pointsWhenFailed, 2) << "the run ended before its gauge was failed: " << engine.Story()
                                       << "; the gauge's last exchange " << rig.gauge.LastExchange();
        const TestRunSnapshot after = engine.Run();
        EXPECT_EQ(after.pointCount[0], 2) << engine.Story(); // the opening reading and the 30 Pa point
        EXPECT_EQ(after.completedTests[0], 0);
        EXPECT_EQ(after.gauges, 0);
        EXPECT_TRUE(rig.ToldCommunicationLost()) << engine.Story();
    }
}

// Auto-select with nothing remembered: the scan finds the gauge on its COM port, which is
// connected and remembered, so the next selection needs no scan; a reset forgets it.
TEST(TestEngineDevices, AutoSelectFindsTheGaugeOnItsPortAndRemembersIt)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    CSimPorts ports;
    CSimGauge gauge(4321);
    gauge.Start();
    const int port = ports.Add(gauge);
    CZelCommunications device;
    device.m_nByteTimeout = kRigByteTimeoutMs; // and so the devices of its scan
    device.InitChannelTable();
    CDeviceSlotsAdapter devices({.udpPort = 0, .discoverySeconds = 1}); // nothing announces itself here
    devices.SetSlots({.devices = {&device}, .autoSelect = true});
    int channels[kEngineSlots] = {};
    QString error;
    ASSERT_TRUE(devices.SelectDevices(channels, &error)) << error.toStdString();
    EXPECT_EQ(devices.m_nAutoSelectPort, port);
    EXPECT_EQ(device.m_bConnected, 1);
    EXPECT_EQ(channels[0], 2);
    device.Disconnect();
    ASSERT_TRUE(devices.SelectDevices(channels, &error));
    EXPECT_EQ(devices.m_nAutoSelectPort, port);
    devices.ForgetAutoSelection();
    EXPECT_EQ(devices.m_nAutoSelectPort, -1);
}

// An error text left on the device by an earlier failure is not what a later exchange
// reports: a good reading leaves no error, a failed one only its own.
TEST(TestEngineDevices, AStaleDeviceErrorIsNotReportedLater)
{
    PtyRig rig; // the engine's thread is not started: the devices are the test's
    int channels[kEngineSlots] = {};
    QString error;
    ASSERT_TRUE(rig.devices.SelectDevices(channels, &error));
    rig.device.m_strLastError = QStringLiteral("WSA Connect() failed in OpenWifiConnection() with error (10060) WSAETIMEDOUT.");
    double values[kEngineSlots][kEngineChannels] = {};
    const int read[kEngineSlots] = {2, 0, 0, 0};
    int failing = -1;
    ASSERT_TRUE(rig.devices.ReadChannels(1, read, values, &failing));
    EXPECT_TRUE(rig.devices.LastError(0).isEmpty()) << rig.devices.LastError(0).toStdString();

    rig.device.m_strLastError = QStringLiteral("an old failure");
    rig.gauge.SetMode(CPtyInstrument::Mode::Silent);
    EXPECT_FALSE(rig.devices.ReadChannels(1, read, values, &failing));
    EXPECT_NE(rig.devices.LastError(0), QStringLiteral("an old failure"));
}

