// The data box's register protocol against a simulated ZAR box: requests, digits,
// identification limits, readings, auto-zero, fan output and conversions.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "devices/CZelCommunications.h"
#include "tests/devices/SimPorts.h"
#include "tests/devices/sim/CSimDataBox.h"
#include "tests/support/RigByteTimeout.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds one simulated box on one simulated port and a device aimed at it alone: the byte time-out
// is set before anything talks, the box is started before its port is added, and the first and
// last port are both set to that port so a connect scans nothing else.
struct BoxRig {
    explicit BoxRig(int type = 8) : box(type)
    {
        device.m_nByteTimeout = kRigByteTimeoutMs;
        box.Start();
        port = ports.Add(box);
        device.InitChannelTable();
        device.m_nFirstPort = device.m_nLastPort = static_cast<short>(port);
    }
    // Connects and then clears what the box has received, so a test's later comparison of received
    // bytes holds only its own exchange, not the probes and identification.
    void Connect()
    {
        device.Connect();
        ASSERT_EQ(device.m_bConnected, 1);
        box.ClearReceived();
    }

    CSimPorts ports;
    CSimDataBox box;
    CZelCommunications device;
    int port = 0;
};

TEST(DataBox, IdentifiesAnEightChannelBox)
{
    BoxRig rig;
    rig.box.SetDecimal(8, 0, 1.234567); // box channel 8 is what channel code 1 addresses
    rig.box.SetDecimal(8, 1, 0.987654);
    rig.device.Connect();
    ASSERT_EQ(rig.device.m_bConnected, 1);
    EXPECT_EQ(rig.device.m_bGauge, 0);
    EXPECT_EQ(rig.device.m_nDeviceType, 8);
    EXPECT_DOUBLE_EQ(rig.device.m_BoxSupply, 5.0);
    EXPECT_DOUBLE_EQ(rig.device.m_BoxFactorA, 1.0);
    EXPECT_EQ(rig.device.m_nBoxSerial, 123);
    EXPECT_DOUBLE_EQ(rig.device.m_Channels[0].m_Gain1, 1.234567);
    EXPECT_DOUBLE_EQ(rig.device.m_Channels[0].m_Gain2, 0.987654);
    EXPECT_EQ(rig.device.m_strModelSerial, QStringLiteral("ZAR8 - 123"));
    EXPECT_EQ(rig.device.m_strBattery, QStringLiteral("5.00 Volts"));
    EXPECT_EQ(rig.device.m_strCalDateDigits, QStringLiteral("20190615"));
    EXPECT_EQ(rig.device.m_strChannelGains[1], QStringLiteral("1.234567"));
    EXPECT_EQ(rig.device.m_strChannelGains[0], QStringLiteral("0.987654"));

    // After the two probes that a gauge would answer: register 18, then 21, each digit
    // byte fetched with 0xCC.
    const Bytes sent = rig.box.Received();
    // Only the front of what was sent is compared; bytes sent after these are not checked.
    const Bytes expected = {0x81, 0x81, 0x59, 0xCC, 0xCC, 0xCC, 0x5C, 0xCC, 0xCC, 0xCC, 0x58};
    // Guards the slice below, which would run past the end of a shorter vector.
    ASSERT_GE(sent.size(), expected.size());
    EXPECT_EQ(Bytes(sent.begin(), sent.begin() + expected.size()), expected);
}

TEST(DataBox, TwoChannelModelText)
{
    BoxRig rig(2);
    rig.device.Connect();
    ASSERT_EQ(rig.device.m_bConnected, 1);
    EXPECT_EQ(rig.device.m_strModelSerial, QStringLiteral("ZAR2 - 123"));
    EXPECT_TRUE(rig.device.m_strChannelGains[4].isEmpty()); // channel 3 is not there
}

TEST(DataBox, CalibrationDates)
{
    struct Case {
        int number;
        const char *digits;
    } cases[] = {
        {0, "19900101"},      // no date: the lowest date
        {123199, "19991231"},
        {10120, "20200101"},  // a real date, though below the lowest number
        {61519, "20190615"},
        {139999, "19900101"}, // month 13
    };
    // A fresh rig for each case, so a number set in register 20 and the connection of one case
    // never carry into the next.
    for (const Case &c : cases) {
        BoxRig rig(2);
        // The number reads as month, day and two-digit year: 61519 is 6, 15, 19, giving 20190615,
        // and 123199 gives 19991231, so 99 lands in the 1900s and 19 or 20 in the 2000s.
        rig.box.SetRegister(20, 0, c.number);
        rig.device.Connect();
        ASSERT_EQ(rig.device.m_bConnected, 1);
        EXPECT_EQ(rig.device.m_strCalDateDigits, QString::fromLatin1(c.digits)) << c.number;
    }
}

TEST(DataBox, ImplausibleBoxIsRefused)
{
    struct Case {
        const char *name;
        int reg, range;
        int digits;
    } cases[] = {
        {"type 9", 18, 0, 9},
        {"type 1", 18, 0, 1},
        {"supply 6.0 V", 21, 0, 600000},
        {"supply 4.0 V", 21, 0, 400000},
        {"factor A 0.5", 17, 0, 500000},
        {"factor B 1.5", 17, 1, 1500000},
    };
    // Each case puts one register out of what an identification accepts; a refused box must leave
    // the device unconnected, with type 0 and its port closed again.
    for (const Case &c : cases) {
        BoxRig rig;
        rig.box.SetRegister(c.reg, c.range, c.digits);
        rig.device.Connect();
        EXPECT_EQ(rig.device.m_bConnected, 0) << c.name;
        EXPECT_EQ(rig.device.m_nDeviceType, 0) << c.name;
        EXPECT_FALSE(rig.device.m_hComPort.IsOpen()) << c.name;
    }
}

TEST(DataBox, ReadingsCarryCountStatusAndSign)
{
    BoxRig rig;
    rig.Connect();
    struct Case {
        int code, range;
        int boxChannel;
        std::uint8_t request;
        int count;
        bool status;
        double expected;
        int overRange;
    } cases[] = {
        {1, 0, 8, 0x0F, -4095, false, -4095, 1},
        {1, 1, 8, 0x07, 500, false, 500, 0},
        {2, 0, 7, 0x0E, 4094, true, 4094, 0},
        {20, 0, 20, 0x1B, 1234, false, 1234, 0}, // inputs keep their number
    };
    // The cases share one connected rig; clearing before each read leaves just that read's request
    // byte and its one 0xCC fetch to compare.
    for (const Case &c : cases) {
        // The box channel differs from the code for the low codes (code 1 is box channel 8, code 2
        // is channel 7) but equals it for input 20.
        rig.box.SetCount(c.boxChannel, c.range, c.count, c.status);
        rig.box.ClearReceived();
        ChannelDescriptor d{};
        d.m_nCode = static_cast<short>(c.code);
        d.m_nRange = static_cast<short>(c.range);
        EXPECT_DOUBLE_EQ(rig.device.ReadChannel(&d), c.expected) << c.code;
        // Of these cases only the count of -4095 is flagged over range.
        EXPECT_EQ(rig.device.m_bOverRange, c.overRange) << c.code;
        EXPECT_EQ(rig.device.m_bBoxStatus, c.status ? 1 : 0) << c.code;
        EXPECT_EQ(rig.device.m_bFault, 0);
        EXPECT_EQ(rig.box.Received(), (Bytes{c.request, 0xCC})) << c.code;
    }
}

TEST(DataBox, ReadingThatNeverCompletesIsAFault)
{
    BoxRig rig;
    rig.Connect();
    // First a reply cut short, then no reply at all: both end in a reading of 0.0 with the fault
    // set.
    rig.box.SetSecondByteMissing(true);
    ChannelDescriptor d = rig.device.m_Channels[0];
    EXPECT_DOUBLE_EQ(rig.device.ReadChannel(&d), 0.0);
    EXPECT_EQ(rig.device.m_bFault, 1);
    // Restored so that the second read tests a silent box alone.
    rig.box.SetSecondByteMissing(false);
    rig.box.SetMode(CPtyInstrument::Mode::Silent);
    EXPECT_DOUBLE_EQ(rig.device.ReadChannel(&d), 0.0);
    EXPECT_EQ(rig.device.m_bFault, 1);
}

TEST(DataBox, AutoZeroStoresTheOffsetOfItsRange)
{
    BoxRig rig;
    rig.Connect();
    // The zero comes in tenths: -123 on range 0 is stored as -12.3 in the first offset, 45 on
    // range 1 as 4.5 in the second; the range picks which offset is written.
    rig.box.SetZeroTenths(8, 0, -123);
    rig.box.SetZeroTenths(7, 1, 45);
    ChannelDescriptor a{};
    a.m_nCode = 1;
    a.m_nRange = 0;
    rig.device.StartAutoZero(&a);
    EXPECT_EQ(rig.device.m_bFault, 0);
    EXPECT_DOUBLE_EQ(a.m_Offset1, -12.3);
    ChannelDescriptor b{};
    b.m_nCode = 2;
    b.m_nRange = 1;
    rig.device.StartAutoZero(&b);
    EXPECT_DOUBLE_EQ(b.m_Offset2, 4.5);
    EXPECT_EQ(rig.box.Received(), (Bytes{0x2F, 0xCC, 0x26, 0xCC}));
}

TEST(DataBox, FanSpeedOutput)
{
    BoxRig rig;
    rig.Connect();
    // Asking for 0 gives back 40 and 5000 is capped at 4095, as the returned values show.
    EXPECT_EQ(rig.device.SetFanSpeedControl(1000), 1000);
    EXPECT_EQ(rig.device.SetFanSpeedControl(0), 40);
    EXPECT_EQ(rig.device.SetFanSpeedControl(5000), 4095); // twelve bits at most
    // Three bytes per call and nothing read back, so the test waits for all nine to arrive before
    // comparing.
    ASSERT_TRUE(rig.box.WaitForReceived(9)); // nothing is read back
    // Each value goes out as 0x80, its top eight bits, then its low four bits in the upper half of
    // a byte: 1000 is 0x3E8, giving 0x3E and 0x80; 4095 gives 0xFF and 0xF0.
    EXPECT_EQ(rig.box.Received(), (Bytes{0x80, 0x3E, 0x80, 0x80, 0x02, 0x80, 0x80, 0xFF, 0xF0}));
    EXPECT_EQ(rig.box.FanValues(), (std::vector<int>{1000, 40, 4095}));
}

TEST(DataBox, ConversionToPhysicalValues)
{
    struct Case {
        int code, range;
        double gain, offset, raw, expected;
    } cases[] = {
        {1, 1, 1.0, 0.0, 500, 50.0},
        {20, 0, 1.0, 0.0, 500, 0.5},
        {1, 0, 2.0, 10.0, 110, 100.0},
        {17, 1, 1.0, 0.0, 500, 0.05},
    };
    // The same raw 500 converts to 50.0 for code 1 range 1, 0.5 for code 20 and 0.05 for code 17
    // range 1: the scale follows code and range.
    for (const Case &c : cases) {
        ChannelDescriptor d{};
        d.m_nCode = static_cast<short>(c.code);
        d.m_nRange = static_cast<short>(c.range);
        // Both gains and both offsets set alike, so either range's pair gives the same result.
        d.m_Gain1 = d.m_Gain2 = c.gain;
        d.m_Offset1 = d.m_Offset2 = c.offset;
        EXPECT_DOUBLE_EQ(CZelCommunications::ConvertBoxReading(d, c.raw), c.expected) << c.code;
    }
}

// Channel code 1 in its second range, which a box of unknown type reads as its channel 1.
ChannelDescriptor SecondRangeOfChannel1()
{
    // Zero-initialised, so gains and offsets start at 0 and only code and range are set.
    ChannelDescriptor c{};
    c.m_nCode = 1;
    c.m_nRange = 1;
    return c;
}

// A box behind a link slower than the protocol: every answer comes 300 ms after what it
// answers, later than the box's own 100 and 200 ms waits. A device whose byte time-out is
// longer (a slow link configured) waits that long for each answer of every exchange; with the
// protocol's time-out each exchange fails.
TEST(DataBox, OnASlowLinkEveryAnswerIsWaitedForAsLongAsAByte)
{
    const struct Step {
        const char *name;
        std::function<bool(CZelCommunications &, CSimDataBox &)> works;
    } steps[] = {
        {"register", [](CZelCommunications &d, CSimDataBox &) { return d.read_box(19, 0) == 123; }},
        {"decimal register", [](CZelCommunications &d, CSimDataBox &) { return d.ReadBoxDecimal(17, 1) == 1.0; }},
        {"reading",
         [](CZelCommunications &d, CSimDataBox &box) {
             // Box channel 1, since the port is opened without identification and the box type
             // stays unknown.
             box.SetCount(1, 1, 500);
             ChannelDescriptor c = SecondRangeOfChannel1();
             return d.ReadChannel(&c) == 500 && !d.m_bFault;
         }},
        {"auto-zero",
         [](CZelCommunications &d, CSimDataBox &box) {
             box.SetZeroTenths(1, 1, 45);
             ChannelDescriptor c = SecondRangeOfChannel1();
             d.StartAutoZero(&c);
             return c.m_Offset2 == 4.5 && !d.m_bFault;
         }},
    };
    for (const Step &step : steps) {
        // Each step runs with the rig's time-out and with the protocol's own; it should succeed
        // only where the time-out is longer than the 300 ms delay.
        for (const int byteTimeoutMs : {kRigByteTimeoutMs, CZelCommunications::kProtocolByteTimeoutMs}) {
            SCOPED_TRACE(step.name);
            BoxRig rig;
            // The port opened as a box's, without the probes and the identification.
            ASSERT_EQ(rig.device.OpenPortNumber(rig.port), 1);
            rig.device.m_nByteTimeout = byteTimeoutMs;
            // Sleeps on every byte the box receives, so each answer comes 300 ms late.
            rig.box.SetOnReceived([] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); });
            EXPECT_EQ(step.works(rig.device, rig.box), byteTimeoutMs > 300) << byteTimeoutMs << " ms";
            rig.box.SetOnReceived(nullptr);
        }
    }
}

// The device is never connected and opens no port; marked as a gauge, it answers a register read
// with 1.0.
TEST(DataBox, RegisterReadsOnAGaugeAreRefused)
{
    CZelCommunications device;
    device.m_bGauge = true;
    EXPECT_DOUBLE_EQ(device.ReadBoxDecimal(17, 0), 1.0);
}

} // namespace
