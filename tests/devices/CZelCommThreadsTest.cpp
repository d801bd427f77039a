// Device tasks on worker threads, against simulated instruments. These run under
// ThreadSanitizer too (script/test.d/tsan.sh).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "devices/CSerialPort.h"
#include "devices/CZelCommJob.h"
#include "devices/CZelCommThreads.h"
#include "devices/CZelCommunications.h"
#include "tests/devices/SimPorts.h"
#include "tests/devices/sim/CSimDataBox.h"
#include "tests/devices/sim/CSimGauge.h"
#include "tests/support/RigByteTimeout.h"
#include "tests/support/WaitFor.h"

namespace {

// A device object told to use one COM port, as the test run and the scan prepare them, with
// the rig's byte time-out: no test here is about how long a byte may take.
std::unique_ptr<CZelCommunications> DeviceOnPort(int port)
{
    auto d = std::make_unique<CZelCommunications>();
    d->m_nByteTimeout = kRigByteTimeoutMs;
    d->InitChannelTable();
    d->m_nLastGoodPort = port - 1;
    return d;
}

TEST(CommThreads, ConnectThenReadFourGaugesAtOnce)
{
    CSimPorts ports;
    std::vector<std::unique_ptr<CSimGauge>> gauges;
    std::vector<std::unique_ptr<CZelCommunications>> devices;
    for (int i = 0; i < 4; ++i) {
        gauges.push_back(std::make_unique<CSimGauge>(100 + i));
        gauges.back()->SetReading(1, 10.0 * (i + 1));
        gauges.back()->SetReading(2, -5.0 * (i + 1));
        gauges.back()->Start();
        devices.push_back(DeviceOnPort(ports.Add(*gauges.back())));
    }
    {
        CZelCommJob job;
        for (auto &d : devices)
            job.Add(d.get(), CZelCommThreads::kConnect);
        ASSERT_TRUE(job.Run());
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(job.ExitCode(i), 0);
            EXPECT_EQ(job.Worker(i).m_nPortStatus, 0);
            EXPECT_EQ(job.Worker(i).m_nFoundType, 2);
            EXPECT_EQ(devices[i]->m_bConnected, 1);
            EXPECT_EQ(devices[i]->m_nSerialNumber, 100 + i);
        }
    }
    CZelCommJob job;
    for (auto &d : devices)
        job.Add(d.get(), CZelCommThreads::kReadChannels)->m_nChannelCount = 2;
    ASSERT_TRUE(job.Run());
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(job.Worker(i).m_Readings[0], 10.0 * (i + 1));
        EXPECT_DOUBLE_EQ(job.Worker(i).m_Readings[1], -5.0 * (i + 1));
        EXPECT_EQ(devices[i]->m_bFault, 0);
    }
}

TEST(CommThreads, ReadChannelsRetriesThenStops)
{
    CSimPorts ports;
    CSimGauge gauge;
    gauge.Start();
    auto d = DeviceOnPort(ports.Add(gauge));
    d->Connect();
    ASSERT_EQ(d->m_bConnected, 1);
    gauge.SetReadingBytesSent(1);
    gauge.ClearReceived();
    CZelCommJob job;
    job.Add(d.get(), CZelCommThreads::kReadChannels)->m_nChannelCount = 2;
    ASSERT_TRUE(job.Run());
    EXPECT_EQ(d->m_bFault, 1);
    // Channel A three times, channel B never.
    const auto sent = gauge.Received();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), 0x01), 3);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), 0x02), 0);
}

// Bytes left waiting from an earlier exchange (a late reply, a chattering gauge) are
// dropped before each reading: the first command is answered and read, with no retry.
TEST(CommThreads, StaleBytesWaitingBeforeAReadingAreDropped)
{
    CSimPorts ports;
    CSimGauge gauge;
    gauge.SetReading(1, 100.0);
    gauge.SetReading(2, -35.5);
    gauge.Start();
    auto d = DeviceOnPort(ports.Add(gauge));
    d->Connect();
    ASSERT_EQ(d->m_bConnected, 1);
    gauge.ClearReceived();
    // More stale bytes than three tries could read past: a stale reading of 999 Pa and
    // echoes of both reading commands.
    ASSERT_TRUE(gauge.SendUnasked({0x44, 0x79, 0xC0, 0x02, 0x03, 0x02, 0x03, 0x44, 0x79, 0xC0, 0x02, 0x03}));
    CZelCommJob job;
    job.Add(d.get(), CZelCommThreads::kReadChannels)->m_nChannelCount = 2;
    ASSERT_TRUE(job.Run());
    EXPECT_EQ(d->m_bFault, 0);
    EXPECT_DOUBLE_EQ(job.Worker(0).m_Readings[0], 100.0);
    EXPECT_DOUBLE_EQ(job.Worker(0).m_Readings[1], -35.5);
    const auto sent = gauge.Received();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), 0x01), 1) << "channel A read once";
    EXPECT_EQ(std::count(sent.begin(), sent.end(), 0x02), 1) << "channel B read once";
}

// The gauge stalls on a reading past the byte time-out and answers it after the retry's purge:
// that late answer is never taken for the retry's, whose own answer is read (each reading the
// gauge answers differs from the one before), and the stall costs one try.
TEST(CommThreads, AReadingAnsweredLateIsNotTakenForItsRetrysAnswer)
{
    CSimPorts ports;
    CSimGauge gauge;
    std::atomic<int> asked{0};
    gauge.SetReadingSource([&asked](int channel, int) { return channel == 1 ? 10.0 * ++asked : -35.5; });
    gauge.Start();
    auto d = DeviceOnPort(ports.Add(gauge));
    d->Connect();
    ASSERT_EQ(d->m_bConnected, 1);
    gauge.ClearReceived();
    gauge.StallOnce(0x01, kRigByteTimeoutMs + 300);
    CZelCommJob job;
    job.Add(d.get(), CZelCommThreads::kReadChannels)->m_nChannelCount = 2;
    ASSERT_TRUE(job.Run());
    EXPECT_EQ(gauge.Stalls(), 1);
    EXPECT_EQ(d->m_bFault, 0) << gauge.LastExchange();
    // Retried once, unless the worker began its wait so late that the answer was in time.
    const auto sent = gauge.Received();
    const int readingsOfA = static_cast<int>(std::count(sent.begin(), sent.end(), 0x01));
    EXPECT_LE(readingsOfA, 2);
    EXPECT_DOUBLE_EQ(job.Worker(0).m_Readings[0], 10.0 * readingsOfA) << "the answer to reading " << readingsOfA;
    EXPECT_EQ(asked.load(), readingsOfA);
    EXPECT_DOUBLE_EQ(job.Worker(0).m_Readings[1], -35.5);
}

TEST(CommThreads, ChannelCountAboveEightIsAFault)
{
    CZelCommunications d;
    d.InitChannelTable();
    CZelCommJob job;
    job.Add(&d, CZelCommThreads::kReadChannels)->m_nChannelCount = 9;
    ASSERT_TRUE(job.Run());
    EXPECT_EQ(d.m_bFault, 1);
}

TEST(CommThreads, BoxReadingsAreConvertedEvenWhenTheyFail)
{
    CSimPorts ports;
    CSimDataBox box(8);
    box.SetCount(8, 1, 500); // channel code 1, second range
    box.Start();
    auto d = DeviceOnPort(ports.Add(box));
    d->m_nFirstPort = d->m_nLastPort = 1;
    d->Connect();
    ASSERT_EQ(d->m_bConnected, 1);
    d->m_Channels[0].m_nRange = 1;
    d->m_Channels[1].m_Offset1 = 10.0; // a failed reading of 0 still converts: (0 - 10) / 2
    box.SetCount(7, 0, 0);
    {
        CZelCommJob job;
        job.Add(d.get(), CZelCommThreads::kReadChannels)->m_nChannelCount = 2;
        ASSERT_TRUE(job.Run());
        EXPECT_DOUBLE_EQ(job.Worker(0).m_Readings[0], 50.0);
        EXPECT_DOUBLE_EQ(job.Worker(0).m_Readings[1], -5.0);
    }
    box.SetSecondByteMissing(true);
    CZelCommJob job;
    job.Add(d.get(), CZelCommThreads::kReadChannels)->m_nChannelCount = 2;
    ASSERT_TRUE(job.Run());
    EXPECT_EQ(d->m_bFault, 1);
    EXPECT_DOUBLE_EQ(job.Worker(0).m_Readings[0], 0.0); // (0 - 0) * 1 / 10
}

TEST(CommThreads, AutoZeroOfABoxStopsAtAChannelThatFailsThreeTimes)
{
    CSimPorts ports;
    CSimDataBox box(8);
    box.SetZeroTenths(7, 1, 20);
    box.SetZeroSilent(8); // channel code 1
    box.Start();
    auto d = DeviceOnPort(ports.Add(box));
    d->m_nFirstPort = d->m_nLastPort = 1;
    d->Connect();
    ASSERT_EQ(d->m_bConnected, 1);
    box.ClearReceived();
    CZelCommJob job;
    job.Add(d.get(), CZelCommThreads::kAutoZero)->m_nChannelCount = 2;
    ASSERT_TRUE(job.Run());
    EXPECT_EQ(job.ExitCode(0), 0);
    EXPECT_EQ(d->m_bFault, 1);
    EXPECT_DOUBLE_EQ(d->m_Channels[1].m_Offset2, 0.0); // untouched
    const auto sent = box.Received();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), 0x27), 3); // channel 8, second range
    EXPECT_EQ(std::count(sent.begin(), sent.end(), 0x26), 0);
}

TEST(CommThreads, AutoZeroOfGauges)
{
    // Two two-channel gauges: one asked to show its readings first gets the dash display
    // command before its one auto-zero command, the other only the auto-zero.
    CSimPorts ports;
    CSimGauge dashFirst(101), zeroOnly(102);
    dashFirst.Start();
    zeroOnly.Start();
    auto a = DeviceOnPort(ports.Add(dashFirst));
    auto b = DeviceOnPort(ports.Add(zeroOnly));
    for (auto *d : {a.get(), b.get()}) {
        d->m_nFirstPort = d->m_nLastPort = static_cast<short>(d->m_nLastGoodPort + 1);
        d->Connect();
        ASSERT_EQ(d->m_bConnected, 1);
        ASSERT_EQ(d->m_nGaugeType, 2);
    }
    dashFirst.ClearReceived();
    zeroOnly.ClearReceived();
    CZelCommJob job;
    for (auto *d : {a.get(), b.get()}) {
        auto w = job.Add(d, CZelCommThreads::kAutoZero);
        w->m_nChannelCount = 2;
        w->m_bEnableDashFirst = d == a.get();
    }
    ASSERT_TRUE(job.Run());
    EXPECT_EQ(job.ExitCode(0), 0);
    EXPECT_EQ(job.ExitCode(1), 0);
    EXPECT_EQ(a->m_bFault, 0);
    EXPECT_EQ(b->m_bFault, 0);
    EXPECT_EQ(dashFirst.Received(), (std::vector<std::uint8_t>{0x0B, 0x08}));
    EXPECT_TRUE(dashFirst.DashOn());
    EXPECT_EQ(zeroOnly.Received(), (std::vector<std::uint8_t>{0x08}));
    EXPECT_FALSE(zeroOnly.DashOn());

    dashFirst.SetMode(CPtyInstrument::Mode::Silent);
    CZelCommJob again;
    auto w = again.Add(a.get(), CZelCommThreads::kAutoZero);
    w->m_bEnableDashFirst = true;
    ASSERT_TRUE(again.Run());
    EXPECT_EQ(again.ExitCode(0), CZelCommThreads::kExitDashFailed);
}

TEST(CommThreads, IdentifyPorts)
{
    CSimPorts ports;
    CSimGauge gauge, held;
    CSimDataBox box(2);
    CSimModem modem;
    for (CPtyInstrument *i : std::initializer_list<CPtyInstrument *>{&gauge, &held, &box, &modem})
        i->Start();
    const int gaugePort = ports.Add(gauge);
    const int boxPort = ports.Add(box);
    const int modemPort = ports.Add(modem);
    const int heldPort = ports.Add(held); // held open by another program below
    const int absentPort = ports.AddPath(ports.Folder() + QStringLiteral("/nothing"));

    CSerialPort holder;
    ASSERT_EQ(holder.Open(QString::fromStdString(held.DevicePath())), CSerialPort::kOpened);

    struct Case {
        int port;
        int status;
        int type;
    } cases[] = {{gaugePort, 0, 2}, {boxPort, 0, 2}, {modemPort, 1, 0}, {heldPort, 5, 0}, {absentPort, 2, 0}};
    std::vector<std::unique_ptr<CZelCommunications>> devices;
    CZelCommJob job;
    for (const Case &c : cases) {
        devices.push_back(DeviceOnPort(c.port));
        job.Add(devices.back().get(), CZelCommThreads::kIdentifyPort)->m_nPortIndex = c.port - 1;
    }
    gauge.ClearReceived();
    ASSERT_TRUE(job.Run());
    for (int i = 0; i < job.Count(); ++i) {
        EXPECT_EQ(job.Worker(i).m_nPortStatus, cases[i].status) << cases[i].port;
        EXPECT_EQ(job.Worker(i).m_nFoundType, cases[i].type) << cases[i].port;
        EXPECT_EQ(devices[i]->m_bPortOpen, 0) << cases[i].port;
        EXPECT_EQ(devices[i]->m_nFirstPort, -1) << "range put back";
    }
    EXPECT_EQ(modem.Received().back(), '\r');
    EXPECT_TRUE(held.Received().empty());
}

TEST(CommThreads, LateWorkerCountsAsFailedAndKeepsItsDevice)
{
    CSimPorts ports;
    CSimGauge gauge;
    gauge.Start();
    auto d = DeviceOnPort(ports.Add(gauge));
    d->m_nFirstPort = d->m_nLastPort = 1;
    d->Connect();
    ASSERT_EQ(d->m_bConnected, 1);
    gauge.SetAutoZero(1500, 4); // the gauge takes its time to zero

    {
        CZelCommJob job;
        job.Add(d.get(), CZelCommThreads::kAutoZero);
        EXPECT_FALSE(job.Run(100));
        EXPECT_FALSE(job.Ended(0));
        EXPECT_EQ(job.ExitCode(0), CZelCommJob::kNoExitCode);
        EXPECT_TRUE(d->IsWorkerActive());
        EXPECT_FALSE(d->NeedsKeepAlive());

        // A second job does not start on the same device while the first still runs.
        CZelCommJob second;
        second.Add(d.get(), CZelCommThreads::kReadChannels)->m_nChannelCount = 2;
        EXPECT_FALSE(second.Run(100));
        EXPECT_EQ(second.ExitCode(0), CZelCommJob::kNoExitCode);
    } // the job goes; the late worker keeps running on its own share

    // Once the late worker has ended, the device takes the next job on its thread.
    WaitFor([&d] { return !d->IsWorkerActive(); });
    ASSERT_FALSE(d->IsWorkerActive());
    gauge.SetReading(1, 7.5);
    CZelCommJob next;
    next.Add(d.get(), CZelCommThreads::kReadChannels)->m_nChannelCount = 1;
    ASSERT_TRUE(next.Run());
    EXPECT_DOUBLE_EQ(next.Worker(0).m_Readings[0], 7.5);

    // A late worker again, then the device goes: its destructor waits for the worker.
    CZelCommJob last;
    last.Add(d.get(), CZelCommThreads::kAutoZero);
    EXPECT_FALSE(last.Run(100));
    d.reset();
    EXPECT_EQ(gauge.AutoZeroCount(), 2);
}

TEST(CommThreads, JobAfterJobOnTheSameDevicesAndWorkers)
{
    // The test run keeps one worker per device and starts a job on them every reading: a
    // worker must be free again the moment its job sees it end.
    CSimPorts ports;
    std::vector<std::unique_ptr<CSimGauge>> gauges;
    std::vector<std::unique_ptr<CZelCommunications>> devices;
    std::vector<std::shared_ptr<CZelCommThreads>> workers;
    for (int i = 0; i < 3; ++i) {
        gauges.push_back(std::make_unique<CSimGauge>(200 + i));
        gauges.back()->Start();
        devices.push_back(DeviceOnPort(ports.Add(*gauges.back())));
        devices.back()->m_nFirstPort = devices.back()->m_nLastPort = static_cast<short>(i + 1);
        devices.back()->Connect();
        ASSERT_EQ(devices.back()->m_bConnected, 1);
        workers.push_back(std::make_shared<CZelCommThreads>());
        workers.back()->m_pDevice = devices.back().get();
        workers.back()->m_nTask = CZelCommThreads::kReadChannels;
        workers.back()->m_nChannelCount = 2;
    }
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < 3; ++i)
            gauges[i]->SetReading(1, round + i);
        CZelCommJob job;
        for (auto &w : workers)
            job.Add(w);
        ASSERT_TRUE(job.Run()) << round;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(job.ExitCode(i), 0);
            EXPECT_DOUBLE_EQ(workers[i]->m_Readings[0], round + i) << round;
        }
    }
}

} // namespace
