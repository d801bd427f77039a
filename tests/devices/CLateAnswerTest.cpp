// Every exchange of a gauge and of the data box, answered once late: the instrument stalls on
// the command, past the device's byte time-out counted from when the command came, then
// answers it and what came meanwhile, in order. The late answer costs that exchange alone:
// the next exchange gets its own answer, and the instrument takes the commands after it as
// sent (a command of several bytes reaches it whole).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "devices/CZelCommunications.h"
#include "tests/devices/SimPorts.h"
#include "tests/devices/sim/CSimDataBox.h"
#include "tests/devices/sim/CSimGauge.h"
#include "tests/support/RigByteTimeout.h"
#include "tests/support/WaitFor.h"

namespace {

// Past the byte time-out by more than any pause of a busy machine between the program's
// write and its wait, well within the quiet time after it.
constexpr int kStallMs = kRigByteTimeoutMs + 300;

// The gauge's readings, and the box's counts of box channel 8 in its second range (channel
// code 1 as the channel table has it): what the follow-up reading gets before and after.
constexpr double kGaugeBefore = 12.5;
constexpr double kGaugeAfter = 37.5;
constexpr int kBoxBefore = 0x123;
constexpr int kBoxAfter = 0x456;

struct Instruments {
    CSimGauge *gauge = nullptr;
    CSimDataBox *box = nullptr;
};

struct LateCase {
    const char *name;
    bool box;
    std::uint8_t command; // what the instrument stalls on
    // The exchange; true when it worked.
    std::function<bool(CZelCommunications &, const Instruments &)> exchange;
    // The exchange works even answered late (the probe looks at the second of its two answers).
    bool worksLate = false;
};

// The exchange's name in the test's name and its messages.
void PrintTo(const LateCase &c, std::ostream *os)
{
    *os << c.name;
}

ChannelDescriptor BoxChannel(std::uint8_t code = 1)
{
    ChannelDescriptor c{};
    c.m_nCode = code;
    c.m_nRange = 1;
    return c;
}

const LateCase kCases[] = {
    {"GaugeReadingA", false, 0x01,
     [](CZelCommunications &d, const Instruments &) {
         d.ReadChannel(&d.m_Channels[0]);
         return !d.m_bFault;
     }},
    {"GaugeReadingB", false, 0x02,
     [](CZelCommunications &d, const Instruments &) {
         d.ReadChannel(&d.m_Channels[1]);
         return !d.m_bFault;
     }},
    {"Battery", false, 0x07, [](CZelCommunications &d, const Instruments &) { return d.ReadBatteryVoltage() == 5.0; }},
    {"DashDisplay", false, 0x0B,
     [](CZelCommunications &d, const Instruments &i) { return d.EnableDashKM410Display() == 1 && i.gauge->DashOn(); }},
    {"GaugeAutoZero", false, 0x08,
     [](CZelCommunications &d, const Instruments &) {
         d.StartAutoZero(&d.m_Channels[0]);
         return !d.m_bFault;
     }},
    {"Eeprom", false, 0x20,
     [](CZelCommunications &d, const Instruments &) { return d.ReadEeprom(251) == (4321 & 0xFF); }},
    {"Identity", false, 0x06, [](CZelCommunications &d, const Instruments &) { return d.ReadDeviceIdentity() == 2; }},
    {"FanSpeed", false, 0x10,
     [](CZelCommunications &d, const Instruments &i) {
         return d.SetFanSpeedControl(1000) == 1000 && i.gauge->FanSpeed() == 1000;
     }},
    {"Probe", false, 0x81,
     [](CZelCommunications &d, const Instruments &) {
         d.ClosePort();
         return d.OpenPort() == 1;
     },
     true},
    {"BoxReading", true, 0x07,
     [](CZelCommunications &d, const Instruments &) {
         ChannelDescriptor c = BoxChannel();
         d.ReadChannel(&c);
         return !d.m_bFault;
     }},
    {"BoxRegister", true, 0x5A, [](CZelCommunications &d, const Instruments &) { return d.read_box(19, 0) == 123; }},
    {"BoxAutoZero", true, 0x27,
     [](CZelCommunications &d, const Instruments &) {
         ChannelDescriptor c = BoxChannel();
         d.StartAutoZero(&c);
         return !d.m_bFault;
     }},
};

class LateAnswer : public ::testing::TestWithParam<LateCase> {
protected:
    void SetUp() override
    {
        if (GetParam().box) {
            m_pBox = std::make_unique<CSimDataBox>(8);
            m_pBox->SetCount(8, 1, kBoxBefore);
            m_pBox->SetZeroTenths(8, 1, 20);
        } else {
            m_pGauge = std::make_unique<CSimGauge>(4321);
            m_pGauge->SetReading(1, kGaugeBefore);
        }
        CPtyInstrument &instrument = Instrument();
        instrument.Start();
        device.m_nByteTimeout = kRigByteTimeoutMs;
        device.InitChannelTable();
        device.m_nFirstPort = device.m_nLastPort = static_cast<short>(ports.Add(instrument));
        device.Connect();
        ASSERT_TRUE(device.m_bConnected);
    }
    CPtyInstrument &Instrument() { return m_pBox ? static_cast<CPtyInstrument &>(*m_pBox) : *m_pGauge; }
    Instruments Sims() const { return {m_pGauge.get(), m_pBox.get()}; }
    // The instrument's reading changes; the next reading must be the new one.
    void ChangeReading()
    {
        if (m_pBox)
            m_pBox->SetCount(8, 1, kBoxAfter);
        else
            m_pGauge->SetReading(1, kGaugeAfter);
    }
    // A reading as the read-channels task takes it: the port purged first.
    double Read()
    {
        ChannelDescriptor c = m_pBox ? BoxChannel() : device.m_Channels[0];
        device.Purge();
        return device.ReadChannel(&c);
    }

    CSimPorts ports;
    std::unique_ptr<CSimGauge> m_pGauge;
    std::unique_ptr<CSimDataBox> m_pBox;
    CZelCommunications device;
};

TEST_P(LateAnswer, CostsItsOwnExchangeAndTheNextGetsItsOwnAnswer)
{
    const LateCase &c = GetParam();
    CPtyInstrument &instrument = Instrument();
    instrument.StallOnce(c.command, kStallMs);
    // Whether the exchange itself fails depends on how long the machine took to start waiting
    // for its answer; what comes after it does not.
    const bool worked = c.exchange(device, Sims());
    ASSERT_TRUE(WaitFor([&] { return instrument.Stalls() == 1; })) << "the instrument never got the command";
    if (c.worksLate)
        EXPECT_TRUE(worked);

    ChangeReading();
    EXPECT_DOUBLE_EQ(Read(), m_pBox ? kBoxAfter : kGaugeAfter) << instrument.LastExchange();
    EXPECT_FALSE(device.m_bFault);
    // The instrument took every command as it was meant: the exchange works again.
    EXPECT_TRUE(c.exchange(device, Sims())) << instrument.LastExchange();
    EXPECT_DOUBLE_EQ(Read(), m_pBox ? kBoxAfter : kGaugeAfter) << instrument.LastExchange();
}

INSTANTIATE_TEST_SUITE_P(EveryExchange, LateAnswer, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LateCase> &info) { return std::string(info.param.name); });

} // namespace
