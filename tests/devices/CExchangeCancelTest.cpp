// An exchange with a device cut short by its owner from another thread (the test engine being
// stopped): whatever time-out its wait was given, it ends at once when the cancel it shares is
// cancelled; while cancelled every new exchange fails at once, and resumed they work again.
// These run under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <QElapsedTimer>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "devices/CScanForDevices.h"
#include "devices/CSerialPort.h"
#include "devices/CWifiDiscovery.h"
#include "devices/CWifiLink.h"
#include "devices/CZelCommunications.h"
#include "platform/CWaitCancel.h"
#include "tests/devices/SimPorts.h"
#include "tests/devices/sim/CSimGauge.h"
#include "tests/support/RigByteTimeout.h"
#include "tests/support/WaitFor.h"

namespace {

// Far beyond what the owner waits once it has cancelled.
constexpr int kHangMs = 30000;
// The longest a cancelled exchange may still take: well inside a device job's own wait.
constexpr int kPromptMs = 5000;

// A WiFi module that takes the connection and never says a word.
class CSilentPeer {
public:
    CSilentPeer()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&addr), length) != 0 || ::listen(m_fd, 8) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&addr), &length) != 0)
            return;
        m_nPort = ntohs(addr.sin_port);
    }
    ~CSilentPeer()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int Port() const { return m_nPort; }

private:
    int m_fd = -1;
    int m_nPort = 0;
};

struct HangingWait {
    const char *name;
    std::function<void(const std::shared_ptr<zv::CWaitCancel> &)> wait;
};

} // namespace

TEST(ExchangeCancel, EveryWaitOfAnExchangeEndsAtOnceWhenCancelled)
{
    CSimPorts ports;
    CSimGauge gauge;
    gauge.Start();
    gauge.SetMode(CPtyInstrument::Mode::Silent);
    const QString path = QString::fromStdString(gauge.DevicePath());
    ports.Add(gauge);
    CSilentPeer peer;
    ASSERT_GT(peer.Port(), 0);

    const std::vector<HangingWait> waits = {
        {"a byte from a silent gauge",
         [&](const auto &cancel) {
             CSerialPort port;
             ASSERT_EQ(port.Open(path), CSerialPort::kOpened);
             port.SetCancel(cancel);
             EXPECT_EQ(port.ReadByte(kHangMs), -1);
         }},
        {"a reply from a silent WiFi module",
         [&](const auto &cancel) {
             CWifiLink link;
             ASSERT_TRUE(link.Open(QStringLiteral("127.0.0.1"), peer.Port(), kHangMs, 0))
                 << link.m_strLastError.toStdString();
             link.SetCancel(cancel);
             QByteArray reply;
             EXPECT_EQ(link.Receive("G0", reply, false, kHangMs), CWifiLink::kFailed);
         }},
        {"the WiFi module settling after the connect",
         [&](const auto &cancel) {
             CWifiLink link;
             link.SetCancel(cancel);
             EXPECT_FALSE(link.Open(QStringLiteral("127.0.0.1"), peer.Port(), kHangMs, kHangMs));
             EXPECT_FALSE(link.IsOpen());
         }},
        {"listening for announcements",
         [&](const auto &cancel) {
             CWifiDiscovery discovery(0);
             discovery.SetCancel(cancel);
             EXPECT_EQ(discovery.DiscoverWifiDevices(kHangMs / 1000), 0);
         }},
        {"a device's delay",
         [&](const auto &cancel) {
             CZelCommunications device;
             device.SetCancel(cancel);
             device.Delay(kHangMs);
         }},
        {"a scan of the ports and the WiFi gauges",
         [&](const auto &cancel) {
             CScanForDevices scan;
             scan.m_pCancel = cancel;
             scan.m_nUdpPort = 0;
             scan.m_nDiscoverySeconds = kHangMs / 1000;
             scan.m_nWorkerWaitMs = kHangMs;
             EXPECT_EQ(scan.ScanForDevices(), 0);
         }},
    };
    for (const HangingWait &w : waits) {
        SCOPED_TRACE(w.name);
        auto cancel = std::make_shared<zv::CWaitCancel>();
        std::atomic<bool> begun{false};
        std::atomic<bool> ended{false};
        std::thread waiter([&] {
            begun = true;
            w.wait(cancel);
            ended = true;
        });
        ASSERT_TRUE(WaitFor([&] { return begun.load(); }));
        cancel->Cancel();
        QElapsedTimer cut;
        cut.start();
        const bool prompt = WaitFor([&] { return ended.load(); }, kPromptMs);
        waiter.join();
        EXPECT_TRUE(prompt) << "still waiting " << cut.elapsed() << " ms after the cancel";
    }
}

namespace {

// A gauge on a port and the device object connected to it, which shares the cancel.
struct CancelledGauge : ::testing::Test {
    CSimPorts ports;
    CSimGauge gauge;
    std::shared_ptr<zv::CWaitCancel> cancel = std::make_shared<zv::CWaitCancel>();
    CZelCommunications device;

    // Starts the gauge as set up so far and connects the device.
    void Connect()
    {
        device.m_nByteTimeout = kRigByteTimeoutMs;
        gauge.SetEeprom(248, 2);
        gauge.Start();
        device.SetCancel(cancel);
        device.InitChannelTable();
        device.m_nLastGoodPort = ports.Add(gauge) - 1;
        device.Connect();
        ASSERT_TRUE(device.m_bConnected);
    }
};

} // namespace

TEST_F(CancelledGauge, WhileCancelledEveryExchangeFailsAtOnceAndResumedTheyWorkAgain)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    const std::size_t heard = gauge.BytesExchanged();
    cancel->Cancel();
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(device.ReadByte(kHangMs), kNoByte);
    EXPECT_EQ(device.ReadEeprom(248), kNoByte);
    EXPECT_LT(clock.elapsed(), kPromptMs);
    EXPECT_EQ(gauge.BytesExchanged(), heard) << "nothing is sent while cancelled";

    cancel->Resume();
    EXPECT_EQ(device.ReadEeprom(248), 2);
}

// A gauge cut short while it zeroes (its answer is still to come): once the exchanges are let
// work again, the late answer is never taken for the next command's, and the fan's command
// reaches the gauge as sent.
TEST_F(CancelledGauge, TheLateAnswerOfACutExchangeIsNotTakenForTheNextOne)
{
    gauge.SetAutoZero(400, 4);
    gauge.SetReading(1, 12.5);
    ASSERT_NO_FATAL_FAILURE(Connect());

    std::thread zeroing([&] { device.StartAutoZero(&device.m_Channels[0]); });
    ASSERT_TRUE(WaitFor([&] { return gauge.AutoZeroCount() == 1; }));
    cancel->Cancel();
    zeroing.join();
    cancel->Resume();

    EXPECT_EQ(device.SetFanSpeedControl(1000), 1000);
    EXPECT_EQ(gauge.FanSpeed(), 1000);
    EXPECT_NEAR(device.ReadChannel(&device.m_Channels[0]), 12.5, 0.05);
}
