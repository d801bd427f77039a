// The gauges' byte protocol over a serial line, against simulated gauges: exact bytes
// written, values decoded, fault and over-range limits. Over a serial line every gauge is
// driven as a KM-410, whatever number of channels it reports as its device type.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "common/CNumberText.h"
#include "devices/CZelCommunications.h"
#include "devices/ThreeByteFloat.h"
#include "tests/devices/SimPorts.h"
#include "tests/devices/sim/CSimGauge.h"
#include "tests/support/RigByteTimeout.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct GaugeRig {
    explicit GaugeRig(int channels = 2) : gauge(4321, channels)
    {
        device.m_nByteTimeout = kRigByteTimeoutMs;
        gauge.Start();
        port = ports.Add(gauge);
        device.InitChannelTable();
        device.m_nFirstPort = static_cast<short>(port);
        device.m_nLastPort = static_cast<short>(port);
    }
    void Connect()
    {
        device.Connect();
        ASSERT_EQ(device.m_bConnected, 1);
        gauge.ClearReceived();
    }
    double Read(int code)
    {
        ChannelDescriptor c{};
        c.m_nCode = static_cast<short>(code);
        return device.ReadChannel(&c);
    }

    CSimPorts ports;
    CSimGauge gauge;
    CZelCommunications device;
    int port = 0;
};

TEST(ThreeByteFloat, DecodesByItsFormula)
{
    struct Case {
        std::uint8_t b0, b1, b2;
        double value;
    } cases[] = {
        {0x00, 0xFF, 0xFF, 0.0}, {0x81, 0x00, 0x00, 1.0},   {0x88, 0x48, 0x00, 200.0},
        {0x88, 0xC8, 0x00, -200.0}, {0x86, 0x20, 0x00, 40.0}, {0x80, 0x00, 0x00, 0.5},
        {0x81, 0x7F, 0xFF, 1.0 + 32767.0 / 32768.0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(DecodeThreeByteFloat(c.b0, c.b1, c.b2), c.value) << int(c.b0) << ' ' << int(c.b1);
    // The largest exponent is still a finite number.
    EXPECT_TRUE(std::isfinite(DecodeThreeByteFloat(0xFF, 0xFF, 0xFF)));
}

TEST(SerialGauge, ConnectProbesAndIdentifiesAGauge)
{
    GaugeRig rig;
    rig.gauge.SetCoefficient(1, -0.25);
    rig.device.Connect();
    EXPECT_EQ(rig.device.m_bConnected, 1);
    EXPECT_EQ(rig.device.m_bPortOpen, 1);
    EXPECT_EQ(rig.device.m_bGauge, 1);
    EXPECT_EQ(rig.device.m_bKM6200, 0);
    EXPECT_EQ(rig.device.m_nLastGoodPort, rig.port - 1);
    EXPECT_EQ(rig.device.m_nGaugeType, 2); // two pressure channels
    EXPECT_EQ(rig.device.m_nSerialNumber, 4321);
    EXPECT_EQ(rig.device.m_strModel, QStringLiteral("KM410"));
    EXPECT_EQ(rig.device.m_strCalDateDigits, QStringLiteral("20210305"));
    EXPECT_EQ(rig.device.m_strCalDateShort, CNumberText::DateTextToDisplay(QStringLiteral("20210305")));
    EXPECT_DOUBLE_EQ(rig.device.m_Battery, 5.0);
    EXPECT_EQ(rig.device.m_nFirmware, 17);
    EXPECT_FLOAT_EQ(rig.device.m_Coefficients[0], 1.0f);
    EXPECT_FLOAT_EQ(rig.device.m_Coefficients[1], -0.25f);
    EXPECT_FLOAT_EQ(rig.device.m_Coefficients[9], 1.0f + 9 / 8.0f);
    EXPECT_EQ(rig.device.m_strModelSerial, QStringLiteral("KM410 - 4321"));
    EXPECT_EQ(rig.device.m_strBattery, QStringLiteral("5.0 Volts"));
    EXPECT_EQ(rig.device.m_strCoefficients[0], QStringLiteral("1.000000"));
    EXPECT_EQ(rig.device.m_strCoefficients[1], QStringLiteral("-2.500000e-01"));

    // Probe twice, then EEPROM 240 must hold 'T', then the identity from EEPROM 248 on.
    const Bytes sent = rig.gauge.Received();
    const Bytes opening = {0x81, 0x81, 0x20, 240, 0x20, 248, 0x20, 249, 0x20, 250, 0x20, 251, 0x20, 252};
    ASSERT_GE(sent.size(), opening.size());
    EXPECT_EQ(Bytes(sent.begin(), sent.begin() + opening.size()), opening);
}

// A gauge behind a link slower than the protocol answers the probe that finds it 600 ms late,
// later than the probe's own 500 ms: a device whose byte time-out is longer finds it; one with
// the protocol's time-out does not.
TEST(SerialGauge, OnASlowLinkTheProbeWaitsAsLongAsAByte)
{
    for (const int byteTimeoutMs : {kRigByteTimeoutMs, CZelCommunications::kProtocolByteTimeoutMs}) {
        GaugeRig rig;
        rig.device.m_nByteTimeout = byteTimeoutMs;
        int heard = 0;
        rig.gauge.SetOnReceived([&heard] {
            if (++heard == 2) // the second probe, whose answer is looked at
                std::this_thread::sleep_for(std::chrono::milliseconds(600));
        });
        EXPECT_EQ(rig.device.OpenPort(), byteTimeoutMs > 600 ? 1 : 0) << byteTimeoutMs << " ms";
        rig.gauge.SetOnReceived(nullptr);
    }
}

TEST(SerialGauge, ReadingsAndTheirLimits)
{
    // The KM-410's limits hold for one- and two-channel gauges alike.
    struct Case {
        int channels;
        double pascal;
        double expected;
        int fault;
        int overRange;
    } cases[] = {
        {2, 200.0, 200.0, 0, 0},  {2, -40.0, -40.0, 0, 0}, {2, 1250.0, 1250.0, 0, 0}, {2, 1300.0, 0.0, 0, 1},
        {2, -1300.0, 0.0, 0, 1},  {2, 2600.0, 0.0, 0, 1},  {2, 5000.5, 0.0, 1, 0},    {2, -5000.5, 0.0, 1, 0},
        {1, 1300.0, 0.0, 0, 1},
    };
    for (const Case &c : cases) {
        GaugeRig rig(c.channels);
        rig.Connect();
        ASSERT_EQ(rig.device.m_nGaugeType, c.channels);
        rig.gauge.SetReading(2, c.pascal);
        EXPECT_DOUBLE_EQ(rig.Read(2), c.expected) << c.channels << ' ' << c.pascal;
        EXPECT_EQ(rig.device.m_bFault, c.fault) << c.pascal;
        EXPECT_EQ(rig.device.m_bOverRange, c.overRange) << c.pascal;
        EXPECT_EQ(rig.gauge.Received().front(), 0x02);
    }
}

TEST(SerialGauge, BadReplyIsAFault)
{
    GaugeRig rig;
    rig.Connect();
    rig.gauge.SetReading(1, 100.0);
    EXPECT_DOUBLE_EQ(rig.Read(1), 100.0);

    rig.gauge.SetReadingBytesSent(2); // a reply that never completes
    EXPECT_DOUBLE_EQ(rig.Read(1), 0.0);
    EXPECT_EQ(rig.device.m_bFault, 1);

    rig.gauge.SetReadingBytesSent(3);
    for (auto mode : {CPtyInstrument::Mode::Silent, CPtyInstrument::Mode::Garbage}) {
        rig.gauge.SetMode(mode);
        EXPECT_DOUBLE_EQ(rig.Read(1), 0.0);
        EXPECT_EQ(rig.device.m_bFault, 1);
    }
    rig.gauge.SetMode(CPtyInstrument::Mode::Normal);
    rig.device.Purge();
    EXPECT_DOUBLE_EQ(rig.Read(1), 100.0);
    EXPECT_EQ(rig.device.m_bFault, 0);

    EXPECT_DOUBLE_EQ(rig.Read(3), 0.0); // a gauge has channels 1 and 2 only
    EXPECT_EQ(rig.device.m_bFault, 1);
}

TEST(SerialGauge, FanSpeedBytes)
{
    struct Case {
        short value;
        short sent;
        Bytes bytes;
    } cases[] = {
        {0, 40, {0x10, 0x28, 0x00, 0xB0}},
        {1000, 1000, {0x10, 0xE8, 0x03, 0xB0}},
        {255, 255, {0x10, 0xFF, 0x00, 0xB0}}, // 0xFF is answered by 0x00
    };
    GaugeRig rig;
    rig.Connect();
    for (const Case &c : cases) {
        rig.gauge.ClearReceived();
        EXPECT_EQ(rig.device.SetFanSpeedControl(c.value), c.sent);
        EXPECT_EQ(rig.gauge.Received(), c.bytes);
        EXPECT_EQ(rig.gauge.FanSpeed(), c.sent);
    }
    rig.gauge.SetMode(CPtyInstrument::Mode::Silent);
    EXPECT_EQ(rig.device.SetFanSpeedControl(500), -1);
}

TEST(SerialGauge, AutoZero)
{
    GaugeRig rig;
    rig.Connect();
    ChannelDescriptor a = rig.device.m_Channels[0];
    a.m_Offset1 = 3.0;
    rig.device.StartAutoZero(&a);
    EXPECT_EQ(rig.device.m_bFault, 0);
    EXPECT_EQ(a.m_Offset1, 0.0);
    EXPECT_EQ(rig.gauge.AutoZeroCount(), 1);

    // Channel B is zeroed with A: nothing is sent for it.
    rig.gauge.ClearReceived();
    ChannelDescriptor b = rig.device.m_Channels[1];
    rig.device.StartAutoZero(&b);
    EXPECT_TRUE(rig.gauge.Received().empty());

    rig.gauge.SetAutoZero(0, 2); // stops after two of its four bytes
    rig.device.StartAutoZero(&a);
    EXPECT_EQ(rig.device.m_bFault, 1);

    rig.gauge.SetAutoZero(0, 0); // echoes, then says nothing
    rig.device.StartAutoZero(&a);
    EXPECT_EQ(rig.device.m_bFault, 1);
}

TEST(SerialGauge, BatteryFirmwareAndDashDisplay)
{
    GaugeRig rig;
    rig.Connect();
    rig.gauge.SetBatteryByte(90);
    EXPECT_DOUBLE_EQ(rig.device.ReadBatteryVoltage(), (90 + 13) / 25.0);
    EXPECT_EQ(rig.device.EnableDashKM410Display(), 1);
    EXPECT_TRUE(rig.gauge.DashOn());
    EXPECT_EQ(rig.device.DisableDashKM410Display(), 1);
    EXPECT_FALSE(rig.gauge.DashOn());
    rig.gauge.SetMode(CPtyInstrument::Mode::Silent);
    EXPECT_DOUBLE_EQ(rig.device.ReadBatteryVoltage(), 0.0);
    EXPECT_EQ(rig.device.m_Battery, 0.0);
    EXPECT_EQ(rig.device.EnableDashKM410Display(), 0);
}

TEST(SerialGauge, ATwoChannelGaugeIsNoKM6200)
{
    // Device type 2 counts the pressure channels; over a serial line it never makes the
    // gauge a KM-6200 (only a WiFi identity does).
    GaugeRig rig(2);
    rig.gauge.SetBatteryByte(90); // (90 + 13) / 25 = 4.12 V
    rig.Connect();
    EXPECT_EQ(rig.device.m_nGaugeType, 2);
    EXPECT_EQ(rig.device.m_bKM6200, 0);
    EXPECT_EQ(rig.device.GetDeviceType(), 2);
    EXPECT_EQ(rig.device.m_bKM6200, 0);
    EXPECT_EQ(rig.device.m_strDeviceType, QStringLiteral("2"));
    EXPECT_EQ(rig.device.m_strBattery, QStringLiteral("4.1 Volts"));
    rig.device.m_Battery = 4.123;
    rig.device.m_bInfoFormatted = false;
    rig.device.FormatDeviceInfo();
    EXPECT_EQ(rig.device.m_strBattery, QStringLiteral("4.1 Volts"));

    // Its dash display is really switched, and a disconnect switches it off again.
    rig.gauge.ClearReceived();
    EXPECT_EQ(rig.device.EnableDashKM410Display(), 1);
    EXPECT_TRUE(rig.gauge.DashOn());
    EXPECT_EQ(rig.device.Disconnect(), 1);
    EXPECT_EQ(rig.gauge.Received(), (Bytes{0x0B, 0x0C, 0x0A}));
    EXPECT_FALSE(rig.gauge.DashOn());
    EXPECT_EQ(rig.device.m_bPortOpen, 0);
}

TEST(SerialGauge, DisconnectGivesTheGaugeItsOwnAutoZeroBack)
{
    GaugeRig rig;
    rig.Connect();
    rig.device.EnableDashKM410Display();
    rig.gauge.ClearReceived();
    EXPECT_EQ(rig.device.Disconnect(), 1);
    EXPECT_EQ(rig.gauge.Received(), (Bytes{0x0C, 0x0A}));
    EXPECT_EQ(rig.gauge.OwnAutoZeroOnCount(), 1);
    EXPECT_EQ(rig.device.m_bPortOpen, 0);
    EXPECT_FALSE(rig.device.m_hComPort.IsOpen());
    // The port is free again for another program.
    EXPECT_EQ(rig.device.PortExists(rig.port - 1), 0);
}

TEST(SerialGauge, DisabledDeviceWritesNothing)
{
    GaugeRig rig;
    rig.Connect();
    rig.device.MarkNoDevice();
    EXPECT_EQ(rig.device.SetFanSpeedControl(700), 700);
    EXPECT_EQ(rig.device.ReadDeviceIdentity(), 0);
    EXPECT_EQ(rig.device.GetDeviceType(), 0);
    EXPECT_TRUE(rig.gauge.Received().empty());
}

TEST(SerialGauge, UnidentifiedGaugeIsNotConnected)
{
    struct Case {
        const char *name;
        int address;
        int value;      // -1: the address gets no data byte
    } cases[] = {
        {"type above 8", 248, 9},
        {"no serial number", 252, -1},
        {"no coefficient byte", 35, -1},
        {"no marker", 240, 0x00},
    };
    for (const Case &c : cases) {
        GaugeRig rig;
        if (c.value < 0)
            rig.gauge.SetMissingEeprom(c.address);
        else
            rig.gauge.SetEeprom(c.address, static_cast<std::uint8_t>(c.value));
        rig.device.Connect();
        EXPECT_EQ(rig.device.m_bConnected, 0) << c.name;
        EXPECT_EQ(rig.device.m_bPortOpen, 0) << c.name;
        EXPECT_EQ(rig.device.m_nLastGoodPort, -1) << c.name;
        EXPECT_EQ(rig.device.m_nGaugeType, 0) << c.name;
        EXPECT_TRUE(rig.device.m_strModel.isEmpty()) << c.name;
        EXPECT_FALSE(rig.device.m_hComPort.IsOpen()) << c.name;
    }
}

TEST(SerialGauge, FormatDeviceInfoOnAClosedLinkEmptiesTheTexts)
{
    CZelCommunications device;
    device.m_bGauge = true;
    device.m_strModelSerial = QStringLiteral("old");
    device.FormatDeviceInfo();
    EXPECT_TRUE(device.m_strModelSerial.isEmpty());
    EXPECT_EQ(device.m_bInfoFormatted, 0);
}

TEST(SerialGauge, CalibrationDateTexts)
{
    EXPECT_EQ(CZelCommunications::FormatDateDigits(2021, 3, 5), QStringLiteral("20210305"));
    EXPECT_EQ(CZelCommunications::FormatDateDigits(1999, 12, 31), QStringLiteral("19991231"));
    // The program's one display form of a date ("%x").
    EXPECT_EQ(CZelCommunications::FormatJsonDate(QStringLiteral("20210305")),
              CNumberText::DateTextToDisplay(QStringLiteral("20210305")));
    EXPECT_EQ(CZelCommunications::FormatJsonDate(QString()), QString());
    EXPECT_EQ(CZelCommunications::FormatJsonDate(QStringLiteral("20211305")), QString());
}

// The KM-410's limits on both sides: over range above 1250 Pa, a fault above 5000 Pa.
TEST(SerialGauge, KM410LimitsOnBothSidesOfTheirBoundary)
{
    const struct {
        double pascal;
        double expected;
        int fault, overRange;
    } cases[] = {
        {1250.0, 1250.0, 0, 0}, {1251.0, 0.0, 0, 1}, {-1250.0, -1250.0, 0, 0}, {-1251.0, 0.0, 0, 1},
        {5000.0, 0.0, 0, 1},    {5001.0, 0.0, 1, 0}, {-5001.0, 0.0, 1, 0},
    };
    GaugeRig rig;
    rig.Connect();
    for (const auto &c : cases) {
        rig.gauge.SetReading(1, c.pascal);
        EXPECT_DOUBLE_EQ(rig.Read(1), c.expected) << c.pascal;
        EXPECT_EQ(rig.device.m_bFault, c.fault) << c.pascal;
        EXPECT_EQ(rig.device.m_bOverRange, c.overRange) << c.pascal;
    }
}

} // namespace
