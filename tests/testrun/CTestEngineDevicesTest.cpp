// The test engine over the real device code: the adapter's workers, the device object and
// its serial protocol, termios, down to a simulated gauge on a pseudo-terminal whose
// readings follow the simulated building.
#include <gtest/gtest.h>

#include "devices/CZelCommunications.h"
#include "resources/StringIds.h"
#include "tests/devices/SimPorts.h"
#include "tests/devices/sim/CSimGauge.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/testrun/BuildingBehindGauge.h"
#include "tests/testrun/sim/CScriptedPrompts.h"
#include "tests/testrun/sim/CSimBuilding.h"
#include "testrun/CDeviceSlotsAdapter.h"
#include "testrun/CTestSession.h"

namespace {

struct PtyRig {
    PtyRig()
    {
        messages.AnswerAllWith(zv::kIdOk);
        // A gauge whose memory reports its two pressure channels.
        gauge.SetEeprom(248, 2);
        gauge.Start();
        device.InitChannelTable();
        devices.SetSlots({.devices = {&device}, .portNumbers = {ports.Add(gauge), 0, 0, 0}});
        building.m_nReadMs = 150; // fewer readings to a one-second average
        graph.SetEngineSeams(&devices, &building, &prompts);
        graph.SetEnvironmentPage(&session.pages.m_Environment);
        SetShortAutomaticTest(session.pages.m_TestSettings, graph);
        prompts.m_nStartRing = 3;
        prompts.m_bFitEveryRing = false;
        prompts.m_Recalculate = [this](int t) { session.runLink.RecalculateResults(t); };
    }

    CScriptedMessages messages;
    CSimPorts ports;
    CSimGauge gauge;
    CZelCommunications device;
    CSimBuilding building;
    CBuildingBehindGauge devices{building, gauge};
    CTestSession session;
    CTestGraph1 &graph = session.graph;
    CScriptedPrompts prompts{graph, building};
};

} // namespace

// The devices are selected and their channels assigned over the port, then a short
// automatic test runs through the gauge's protocol.
TEST(TestEngineDevices, ShortTestOverTheSerialGauge)
{
    PtyRig rig;
    ASSERT_TRUE(rig.graph.AssignGaugeChannels());
    EXPECT_EQ(rig.graph.m_nGauges, 1);
    EXPECT_EQ(rig.graph.m_nChannelsInUse, 2);
    EXPECT_TRUE(rig.graph.DevicesReady());
    ASSERT_TRUE(rig.graph.StartTestSequence());
    for (int i = 0; i < 400 && rig.graph.m_bRunning; ++i)
        rig.graph.AutoTestStep();
    ASSERT_FALSE(rig.graph.m_bRunning);
    EXPECT_EQ(rig.graph.m_nCompletedTests[0], 1);
    ASSERT_EQ(rig.graph.m_nPointCount[0], 4);
    EXPECT_NEAR(rig.graph.m_dBuildingPressure[0][1] - rig.building.m_dBaseline, 30.0, 3.0);
    EXPECT_NEAR(rig.graph.m_dBuildingPressure[0][2] - rig.building.m_dBaseline, 50.0, 3.0);
    EXPECT_GT(rig.gauge.AutoZeroCount(), 2);
    EXPECT_GT(rig.gauge.FanCommands(), 10);
    EXPECT_LE(rig.gauge.FanSpeed(), 40); // stopped at the end
    // The test's record of the gauge that measured it, as the gauge identified itself.
    ASSERT_EQ(rig.graph.m_nFileGauges, 1);
    const ChannelConfigRecord &record = rig.graph.m_ChannelConfig[0];
    EXPECT_EQ(record.m_strSerialNumber, QStringLiteral("4321"));
    EXPECT_EQ(record.m_strFirmwareVersion, QStringLiteral("17"));
    EXPECT_EQ(record.m_strChannelCount, QStringLiteral("2"));
    EXPECT_EQ(record.m_strDeviceType, QStringLiteral("2"));
    EXPECT_TRUE(rig.graph.WriteGaugeSection().contains(QStringLiteral("\nMicromanometer_Serial_Number: 4321\n")));
}

// A gauge that goes silent, or answers garbage, mid-test: the run ends with the message,
// the points measured stay, and no wait is longer than the device's own time-outs.
TEST(TestEngineDevices, GaugeFailsMidTest)
{
    for (auto mode : {CPtyInstrument::Mode::Silent, CPtyInstrument::Mode::Garbage}) {
        SCOPED_TRACE(static_cast<int>(mode));
        PtyRig rig;
        ASSERT_TRUE(rig.graph.AssignGaugeChannels());
        ASSERT_TRUE(rig.graph.StartTestSequence());
        for (int i = 0; i < 400 && rig.graph.m_bRunning; ++i) {
            if (rig.graph.m_nStep == 1 && !rig.graph.m_bOnTarget)
                rig.gauge.SetMode(mode);
            rig.graph.AutoTestStep();
        }
        ASSERT_FALSE(rig.graph.m_bRunning);
        EXPECT_EQ(rig.graph.m_nPointCount[0], 2); // the opening reading and the 30 Pa point
        EXPECT_EQ(rig.graph.m_nCompletedTests[0], 0);
        EXPECT_EQ(rig.graph.m_nGauges, 0);
        bool told = false;
        for (const auto &m : rig.messages.Asked())
            told |= m.text.startsWith(QStringLiteral("Communication lost."));
        EXPECT_TRUE(told);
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
    PtyRig rig;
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

