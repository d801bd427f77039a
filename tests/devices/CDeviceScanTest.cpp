// The device scan over a folder of simulated instruments on pseudo-terminals and WiFi
// gauges announcing on loopback: the report word for word, the result members the test
// screen reads, and a second scan that finds the same. Runs under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include "CSimAnnouncer.h"
#include "CSimWifiGauge.h"
#include "devices/CComPortMap.h"
#include "devices/CScanForDevices.h"
#include "tests/devices/SimPorts.h"
#include "tests/devices/sim/CSimDataBox.h"
#include "tests/devices/sim/CSimGauge.h"
#include "tests/support/RigByteTimeout.h"

namespace {

const QString kNothingFound = QStringLiteral("\r\n          No ZAR or KM410 Devices are connected.\r\n  ");
const QString kComHeading = QStringLiteral("\r\n\r\n    COM Port Connections: \r\n");
const QString kWifiHeading = QStringLiteral("\r\n    Wireless Connections:\r\n");
const QString kTen = QStringLiteral("          ");

// A scan that listens one second on a UDP port of its own.
std::unique_ptr<CScanForDevices> QuickScan(int udpPort)
{
    auto scan = std::make_unique<CScanForDevices>();
    scan->m_nUdpPort = udpPort;
    scan->m_nDiscoverySeconds = 1;
    scan->m_bHasWindow = true;
    return scan;
}

// Holds a device path the way another program would: open and locked.
class CPortHolder {
public:
    explicit CPortHolder(const QString &path)
    {
        m_fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        m_bLocked = m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    }
    ~CPortHolder()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool Locked() const { return m_bLocked; }

private:
    int m_fd = -1;
    bool m_bLocked = false;
};

TEST(DeviceScan, NothingToFindGivesTheNoticeAndTwoNoneLines)
{
    CSimPorts ports; // an empty folder: no serial port at all
    auto scan = QuickScan(CSimAnnouncer::FreeUdpPort());
    EXPECT_EQ(scan->ScanForDevices(), 0);
    EXPECT_EQ(scan->m_strReport, kNothingFound + kComHeading + kTen + QStringLiteral("None\r\n") + kWifiHeading + kTen
                                     + QStringLiteral("None"));
    EXPECT_EQ(scan->m_nWifiCount, 0);
    EXPECT_FALSE(scan->m_bWifiConfigurable);
    EXPECT_EQ(scan->m_nPortNumber[0], -1);
}

TEST(DeviceScan, ReportsEveryKindOfPortAndWifiGaugeTheSameWayTwice)
{
    CSimPorts ports;
    CSimGauge gauge(4321);
    CSimDataBox box(8);
    CSimModem modem;
    CSimGauge nothing; // a free port with nothing that answers
    nothing.SetMode(CPtyInstrument::Mode::Silent);
    CSimGauge taken;
    for (CPtyInstrument *i : {static_cast<CPtyInstrument *>(&gauge), static_cast<CPtyInstrument *>(&box),
                              static_cast<CPtyInstrument *>(&modem), static_cast<CPtyInstrument *>(&nothing),
                              static_cast<CPtyInstrument *>(&taken)}) {
        i->Start();
        ports.Add(*i);
    }
    const QString f = ports.Folder();
    CPortHolder holder(f + QStringLiteral("/ttyUSB4"));
    ASSERT_TRUE(holder.Locked());

    CSimWifiGauge wifi(CSimWifiGauge::Model::KM410);
    ASSERT_TRUE(wifi.Start());
    const int udp = CSimAnnouncer::FreeUdpPort();
    CSimAnnouncer announcer(udp);
    announcer.Add(CSimAnnouncer::Fixed(777, wifi.Port(), 0, 0, '7'));
    announcer.Add(CSimAnnouncer::Fixed(888, 9, 1, 0, '7'));
    announcer.Start(50, 2000);

    const QString expected = kComHeading
        + kTen + QStringLiteral("COM1 (%1/ttyUSB0):  Device KM410 - 4321 is connected to this COM port.\r\n").arg(f)
        + kTen + QStringLiteral("COM2 (%1/ttyUSB1):  Device ZAR8 - 123 is connected to this COM port.\r\n").arg(f)
        + kTen + QStringLiteral("COM3 (%1/ttyUSB2):  Port exists but a modem is connected.\r\n").arg(f)
        + kTen + QStringLiteral("COM4 (%1/ttyUSB3):  Port exists and is available for use.\r\n").arg(f)
        + QStringLiteral("\r\n") + kTen
        + QStringLiteral("COM5 (%1/ttyUSB4):  Port exists but access is denied. This COM port may be in use by another program\r\n").arg(f)
        + kWifiHeading
        + kTen + QStringLiteral("IP 127.0.0.1:%1:  KM410 - 777 is available for connection.\r\n").arg(wifi.Port())
        + kTen + QStringLiteral("IP 127.0.0.1:9:  KM410 - 888 has been detected, but is busy.\r\n");

    auto scan = QuickScan(udp);
    scan->m_nByteTimeout = kRigByteTimeoutMs; // for the devices it makes
    int pumped = 0;
    scan->m_Pump = [&pumped] { ++pumped; };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The port table is resolved once for the whole scan, not again by every worker.
        const int resolved = CComPortMap::ResolveCount();
        EXPECT_EQ(scan->ScanForDevices(), 2);
        EXPECT_EQ(CComPortMap::ResolveCount() - resolved, 1);
        EXPECT_EQ(scan->m_strReport, expected);
        EXPECT_EQ(scan->m_nPortNumber[0], 1);
        EXPECT_EQ(scan->m_nPortNumber[1], 2);
        EXPECT_EQ(scan->m_nPortNumber[2], -1);
        EXPECT_EQ(scan->m_strPortDevice[0], QStringLiteral("KM410 - 4321"));
        EXPECT_EQ(scan->m_strPortDevice[1], QStringLiteral("ZAR8 - 123"));
        // The busy gauge is listed but not counted; the free one leads the records.
        EXPECT_EQ(scan->m_nWifiCount, 1);
        EXPECT_EQ(scan->m_WifiDevices[0].m_nSerial, 777);
        EXPECT_EQ(scan->m_WifiDevices[1].m_nSerial, 888);
        EXPECT_EQ(scan->m_strWifiLabel[0], QStringLiteral("KM410 - 777"));
        EXPECT_TRUE(scan->m_bWifiConfigurable);
    }
    // The window was served while the scan waited.
    EXPECT_GT(pumped, 10);
    // Every device found was left stand-alone again: the gauge got its own auto-zero back.
    EXPECT_GE(gauge.OwnAutoZeroOnCount(), 2);
}

TEST(DeviceScan, MoreWifiGaugesThanSlotsKeepsTheFirstTenAndSaysHowManyMore)
{
    CSimPorts ports;
    const int udp = CSimAnnouncer::FreeUdpPort();
    CSimAnnouncer announcer(udp);
    for (int i = 0; i < 13; ++i)
        announcer.Add(CSimAnnouncer::Fixed(1000 + i, 2000 + i, 1, 0, '7'));
    announcer.Start(50, 2000);
    auto scan = QuickScan(udp);
    EXPECT_EQ(scan->ScanForDevices(), 0);
    EXPECT_EQ(scan->m_nWifiNotListed, 3);
    for (int i = 0; i < CScanForDevices::kWifiSlots; ++i)
        EXPECT_EQ(scan->m_WifiDevices[i].m_nSerial, 1000 + i);
    EXPECT_TRUE(scan->m_strReport.endsWith(QStringLiteral("IP 127.0.0.1:2009:  KM410 - 1009 has been detected, but is busy.\r\n")
                                           + kTen + QStringLiteral("3 more Wifi device(s) were detected but are not listed.\r\n")));
    EXPECT_EQ(scan->m_nWifiCount, 0);
    EXPECT_FALSE(scan->m_bWifiConfigurable); // the first record is busy
}

TEST(DeviceScan, OnlyAKM6200LeavesTheWifiLinkUnconfigurable)
{
    CSimPorts ports;
    CSimWifiGauge wifi(CSimWifiGauge::Model::KM6200);
    ASSERT_TRUE(wifi.Start());
    const int udp = CSimAnnouncer::FreeUdpPort();
    CSimAnnouncer announcer(udp);
    announcer.Add(CSimAnnouncer::Json("5150", std::to_string(wifi.Port()), "free"));
    announcer.Start(50, 2000);
    auto scan = QuickScan(udp);
    EXPECT_EQ(scan->ScanForDevices(), 0);
    EXPECT_EQ(scan->m_nWifiCount, 1);
    EXPECT_EQ(scan->m_strWifiLabel[0], QStringLiteral("KM6200 - 5150"));
    EXPECT_FALSE(scan->m_bWifiConfigurable);
}

TEST(DeviceScan, AWorkerLateForTheWaitFailsTheScanAndIsWaitedForBeforeItsDeviceGoes)
{
    CSimPorts ports;
    CSimGauge nothing; // a port whose probe runs into every time-out: seconds
    nothing.SetMode(CPtyInstrument::Mode::Silent);
    nothing.Start();
    ports.Add(nothing);
    auto scan = QuickScan(CSimAnnouncer::FreeUdpPort());
    scan->m_nWorkerWaitMs = 50;
    scan->m_nDiscoverySeconds = 0;
    EXPECT_EQ(scan->ScanForDevices(), 0);
    EXPECT_TRUE(scan->m_bTaskFailure);
    EXPECT_EQ(scan->m_strReport, QStringLiteral("\r\n   Scan failed due to task process error."));
    // The late worker ran to its end, the modem probe included, on its own device object
    // before the scan let that object go.
    const std::vector<std::uint8_t> sent = nothing.Received();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[sent.size() - 3], 'A');
    EXPECT_EQ(sent[sent.size() - 2], 'T');
    EXPECT_EQ(sent[sent.size() - 1], '\r');
}

TEST(DeviceScan, WithoutAWindowTheDiscoveryFailureIsKeptForTheTestScreen)
{
    CSimPorts ports;
    const int udp = CSimAnnouncer::FreeUdpPort();
    // Another program holds the announcement port.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    addr.sin_port = htons(static_cast<uint16_t>(udp));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)), 0);
    auto scan = QuickScan(udp);
    scan->m_bHasWindow = false;
    scan->m_bVerboseWifiErrors = true;
    EXPECT_EQ(scan->ScanForDevices(), 0);
    EXPECT_TRUE(scan->m_strWifiError[0].startsWith(QStringLiteral("WSA bind() failed in DiscoverWifiDevices()")))
        << scan->m_strWifiError[0].toStdString();
    scan->m_bVerboseWifiErrors = false;
    scan->ScanForDevices();
    EXPECT_TRUE(scan->m_strWifiError[0].isEmpty());
    ::close(fd);
}

} // namespace
