// The device object over a WiFi link, against a simulated WiFi gauge on loopback: the
// same operations the serial gauges offer, and the flags the test run reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "CSimWifiGauge.h"
#include "devices/CZelCommJob.h"
#include "devices/CZelCommThreads.h"
#include "devices/CZelCommunications.h"

namespace {

// Builds the connection record the device object is given before it connects: the simulator's
// loopback address and its port, a fixed serial of 12345 that the first test expects back in
// m_nSerialNumber, and the model code passed in.
WifiDeviceInfo RecordOf(const CSimWifiGauge &sim, int model)
{
    WifiDeviceInfo info;
    info.m_strHost = QStringLiteral("127.0.0.1");
    info.m_nPort = sim.Port();
    info.m_nSerial = 12345;
    info.m_nModel = model;
    return info;
}

TEST(WifiDevice, ConnectReadDriveAndDisconnectAKM410)
{
    CSimWifiGauge sim(CSimWifiGauge::Model::KM410);
    ASSERT_TRUE(sim.Start());
    // Channel B at -1300 is the over-range case that the first job below expects to see flagged.
    sim.SetChannels(120.0, -1300.0);
    CZelCommunications device;
    device.InitChannelTable();
    // The link flag and the record are both set before Connect, which the test then expects to
    // report a WiFi connection.
    device.m_bWifiLink = true;
    device.m_WifiDevice = RecordOf(sim, kWifiModelKM410);
    device.Connect();
    ASSERT_EQ(device.m_bConnected, 1);
    EXPECT_EQ(device.m_bGauge, 1);
    EXPECT_EQ(device.m_bWifiConnected, 1);
    EXPECT_EQ(device.m_nGaugeType, 4);
    EXPECT_EQ(device.m_nSerialNumber, 12345);
    EXPECT_EQ(device.m_strCalDateDigits, QStringLiteral("20210305"));
    EXPECT_TRUE(device.NeedsKeepAlive());

    // Channel B is over range on a KM-410: the worker reports it through the flags.
    {
        CZelCommJob job;
        // Add returns the worker, whose channel count must be set before Run; two asks for
        // channels A and B.
        job.Add(&device, CZelCommThreads::kReadChannels)->m_nChannelCount = 2;
        ASSERT_TRUE(job.Run());
        EXPECT_EQ(device.m_bOverRange, 1);
    }
    // With channel B back in range, a second job reads both values to within 0.01.
    sim.SetChannels(120.0, -40.0);
    CZelCommJob job;
    job.Add(&device, CZelCommThreads::kReadChannels)->m_nChannelCount = 2;
    ASSERT_TRUE(job.Run());
    EXPECT_NEAR(job.Worker(0).m_Readings[0], 120.0, 0.01);
    EXPECT_NEAR(job.Worker(0).m_Readings[1], -40.0, 0.01);

    EXPECT_EQ(device.SetFanSpeedControl(0), 0); // no lower limit over WiFi
    // WaitForLine waits up to 30000 ms for the simulator to receive that command line; "SF 0"
    // shows the value went out unchanged.
    EXPECT_TRUE(sim.WaitForLine("SF 0", 30000));
    EXPECT_EQ(device.Disconnect(), 1);
    // Disconnect sends "UD" to a KM-410, then clears the port and WiFi flags.
    EXPECT_TRUE(sim.WaitForLine("UD", 30000));
    EXPECT_EQ(device.m_bPortOpen, 0);
    EXPECT_EQ(device.m_bWifiConnected, 0);
}

TEST(WifiDevice, AKM6200KeepsItsWiderRangeAndNeverTouchesTheDashDisplay)
{
    // Only the WiFi identity (model code 10) makes a gauge a KM-6200.
    CSimWifiGauge sim(CSimWifiGauge::Model::KM6200);
    ASSERT_TRUE(sim.Start());
    // The reported battery "4.123" is expected back as "4.12 Volts", with two decimals.
    sim.SetBatteryVolts("4.123");
    sim.SetChannels(1300.0, -20.0);
    CZelCommunications device;
    device.InitChannelTable();
    device.m_bWifiLink = true;
    device.m_WifiDevice = RecordOf(sim, kWifiModelKM6200);
    device.Connect();
    ASSERT_EQ(device.m_bConnected, 1);
    EXPECT_EQ(device.m_bKM6200, 1);
    EXPECT_EQ(device.m_nGaugeType, 2);
    EXPECT_EQ(device.m_strBattery, QStringLiteral("4.12 Volts"));
    // ReadChannel is given a copy of the first channel's descriptor, not the table entry itself.
    ChannelDescriptor a = device.m_Channels[0];
    EXPECT_NEAR(device.ReadChannel(&a), 1300.0, 0.01);
    EXPECT_EQ(device.m_bOverRange, 0);

    CZelCommJob job;
    auto w = job.Add(&device, CZelCommThreads::kAutoZero);
    w->m_nChannelCount = 2;
    // Dash first is asked for, yet the count of sent lines expects no "DD", one "FZ", and no "UD"
    // even after the Disconnect below.
    w->m_bEnableDashFirst = true;
    ASSERT_TRUE(job.Run());
    EXPECT_EQ(job.ExitCode(0), 0);
    EXPECT_EQ(device.m_bFault, 0);
    EXPECT_EQ(device.Disconnect(), 1);
    const auto lines = sim.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "FZ"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "DD"), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "UD"), 0);
}

TEST(WifiDevice, FanSpeedIsTheValueTheGaugeAcknowledged)
{
    // Over WiFi nothing is raised or refused: an acknowledged value, negative too, comes
    // back as it was sent; only a missing acknowledgement gives -1.
    CSimWifiGauge sim(CSimWifiGauge::Model::KM410);
    ASSERT_TRUE(sim.Start());
    CZelCommunications device;
    ASSERT_EQ(device.OpenWifiConnection(RecordOf(sim, kWifiModelKM410)), 1);
    // Each value, negatives included, must come back unchanged and show as the last line the
    // simulator received.
    for (short value : {short(0), short(1234), short(-5), short(-300)}) {
        EXPECT_EQ(device.SetFanSpeedControl(value), value);
        EXPECT_EQ(sim.Lines().back(), "SF " + std::to_string(value));
    }
    // Once the simulator answers SF with "SFNO", a negative and a positive value both give -1.
    sim.SetReply("SF", "SFNO\r\n");
    EXPECT_EQ(device.SetFanSpeedControl(-5), -1);
    EXPECT_EQ(device.SetFanSpeedControl(700), -1);
}

TEST(WifiDevice, FailedQueryClosesTheLink)
{
    CSimWifiGauge sim(CSimWifiGauge::Model::KM410);
    ASSERT_TRUE(sim.Start());
    CZelCommunications device;
    device.InitChannelTable();
    ASSERT_EQ(device.OpenWifiConnection(RecordOf(sim, kWifiModelKM410)), 1);
    // The link is cut after a successful open; one failed read must return 0.0 and leave the
    // device faulted, closed, not busy and with an error text.
    sim.SetMode(CSimWifiGauge::Mode::NoConnection);
    ChannelDescriptor a = device.m_Channels[0];
    EXPECT_DOUBLE_EQ(device.ReadChannel(&a), 0.0);
    EXPECT_EQ(device.m_bFault, 1);
    EXPECT_EQ(device.m_bPortOpen, 0);
    EXPECT_EQ(device.m_bWifiConnected, 0);
    EXPECT_EQ(device.m_bBusy, 0);
    EXPECT_FALSE(device.m_strLastError.isEmpty());
}

} // namespace
