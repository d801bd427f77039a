// Discovery of WiFi gauges against simulated announcers on loopback, each test on a port
// of its own so that tests can run side by side.
#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include <QSettings>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "CSimAnnouncer.h"
#include "CSimWifiGauge.h"
#include "devices/CWifiLink.h"
#include "devices/CWifiDiscovery.h"

namespace {

// Passes the whole byte string with its explicit length, so any bytes after an embedded NUL are
// kept.
WifiAnnouncement Parse(const std::string &datagram)
{
    return CWifiDiscovery::ParseAnnouncement(QByteArray(datagram.data(), static_cast<qsizetype>(datagram.size())));
}

} // namespace

// Fixed-form cases: hex letters may be lower case, and bytes after the fixed part are ignored. A
// serial of 0 or of all F (read as -1) is rejected as no announcement. So is a text cut before
// character 27, which holds the model. Model codes follow the character arithmetic: 'A' gives 65 −
// 48 = 17 and 'a' gives 97 − 48 = 49.
TEST(CWifiDiscovery, ReadsBothAnnouncementForms)
{
    struct Case {
        const char *name;
        std::string datagram;
        WifiAnnouncement::Form form;
        int serial, port, busy, status, model;
    };
    // JSON cases: with no type the model is 10, and a type beginning "6200" gives 0, while
    // "KM6200" still gives 10. Only a status of exactly "free" is not busy, and a missing status
    // counts as busy. A port written as a bare number instead of a quoted string reads as 0. A
    // cut-off object keeps the JSON form, with zero fields and busy set.
    const Case cases[] = {
        {"JSON without type", CSimAnnouncer::Json("12345", "2000", "free"), WifiAnnouncement::kJson, 12345, 2000, 0, 0, 10},
        {"JSON type begins 6200", CSimAnnouncer::Json("1", "2", "free", "6200-B"), WifiAnnouncement::kJson, 1, 2, 0, 0, 0},
        {"JSON type holds 6200 later", CSimAnnouncer::Json("1", "2", "free", "KM6200"), WifiAnnouncement::kJson, 1, 2, 0, 0, 10},
        {"JSON status not exactly free", CSimAnnouncer::Json("7", "2000", "Free"), WifiAnnouncement::kJson, 7, 2000, 1, 0, 10},
        {"JSON without sn", "{\"zel\":{\"port\":\"2000\"}}", WifiAnnouncement::kJson, 0, 2000, 1, 0, 10},
        {"JSON unquoted port", "{\"zel\":{\"sn\":\"5\",\"port\":2000,\"status\":\"free\"}}", WifiAnnouncement::kJson, 5, 0, 0, 0, 10},
        {"JSON cut short", "{\"zel\":{\"sn\":\"12", WifiAnnouncement::kJson, 0, 0, 1, 0, 10},
        {"fixed", CSimAnnouncer::Fixed(0x12345678, 2000, 1, 0x5A, '7'), WifiAnnouncement::kFixed, 0x12345678, 2000, 1, 0x5A, 7},
        {"fixed lower case", "wifilinkKM0000abcd07d0000a37", WifiAnnouncement::kFixed, 0xABCD, 2000, 0, 10, 7},
        // The model is character 27 less "0": character 26 is not read, and a code that
        // is no digit's is no known model (never 10, a KM-6200).
        {"fixed model 5", "wifilinkKM000000090050000035", WifiAnnouncement::kFixed, 9, 80, 0, 0, 5},
        {"fixed model 0", "wifilinkKM000000090050000030", WifiAnnouncement::kFixed, 9, 80, 0, 0, 0},
        {"fixed model 9", "wifilinkKM000000090050000039", WifiAnnouncement::kFixed, 9, 80, 0, 0, 9},
        {"fixed model 3A", "wifilinkKM00000009005000003A", WifiAnnouncement::kFixed, 9, 80, 0, 0, 17},
        {"fixed model 3a", "wifilinkKM00000009005000003a", WifiAnnouncement::kFixed, 9, 80, 0, 0, 49},
        {"fixed model 47", "wifilinkKM000000090050000047", WifiAnnouncement::kFixed, 9, 80, 0, 0, 7},
        {"fixed model 31", "wifilinkKM000000090050000031", WifiAnnouncement::kFixed, 9, 80, 0, 0, 1},
        {"fixed with more after", CSimAnnouncer::Fixed(9, 80, 0, 0, '5') + "trailing", WifiAnnouncement::kFixed, 9, 80, 0, 0, 5},
        {"fixed serial -1", CSimAnnouncer::Fixed(0xFFFFFFFF, 2000, 0, 0, '7'), WifiAnnouncement::kNone, 0, 0, 0, 0, 0},
        {"fixed serial 0", CSimAnnouncer::Fixed(0, 2000, 0, 0, '7'), WifiAnnouncement::kNone, 0, 0, 0, 0, 0},
        {"fixed too short", CSimAnnouncer::Fixed(9, 80, 0, 0, '5').substr(0, 27), WifiAnnouncement::kNone, 0, 0, 0, 0, 0},
        {"neither", "hello gauge", WifiAnnouncement::kNone, 0, 0, 0, 0, 0},
        {"empty", "", WifiAnnouncement::kNone, 0, 0, 0, 0, 0},
    };
    // SCOPED_TRACE names the case in every failure message of the loop.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const WifiAnnouncement a = Parse(c.datagram);
        EXPECT_EQ(a.m_nForm, c.form);
        EXPECT_EQ(a.m_nSerial, c.serial);
        EXPECT_EQ(a.m_nPort, c.port);
        // Busy is expected only when the form parsed and the case marks it busy.
        EXPECT_EQ(a.m_bBusy, c.form != WifiAnnouncement::kNone && c.busy != 0);
        EXPECT_EQ(a.m_nStatus, c.status);
        EXPECT_EQ(a.m_nModel, c.model);
    }
    // Eight hex digits wrap into a signed 32-bit value, so FFFFFFFF reads as -1. For the second
    // check, 07d0 is 7·256 + 13·16 = 1792 + 208 = 2000.
    EXPECT_EQ(CWifiDiscovery::HexToInt("FFFFFFFF"), -1);
    EXPECT_EQ(CWifiDiscovery::HexToInt("07d0"), 2000);
    // Both characters are read as one value: 0xA5 is 165.
    EXPECT_EQ(CWifiDiscovery::HexDigitValue("a5"), 0xA5);
    // Model 0, which the "6200-B" JSON case and "fixed model 0" give, gets the placeholder name.
    EXPECT_EQ(WifiModelName(5), QStringLiteral("KM300"));
    EXPECT_EQ(WifiModelName(0), QStringLiteral("KMXXX"));
}

TEST(CWifiDiscovery, FindsEveryAnnouncingGaugeOnceAndIgnoresJunk)
{
    const int port = CSimAnnouncer::FreeUdpPort();
    CSimAnnouncer announcer(port);
    announcer.Add(CSimAnnouncer::Json("1001", "2000", "free", "KM6200"), "127.0.0.1");
    // The same serial number from another address is the same gauge.
    announcer.Add(CSimAnnouncer::Json("1001", "2000", "free", "KM6200"), "127.0.0.2");
    // A busy JSON gauge on another address is a second gauge.
    announcer.Add(CSimAnnouncer::Json("1002", "2001", "busy"), "127.0.0.3");
    announcer.Add(CSimAnnouncer::Fixed(0x2003, 2002, 0, 3, '7'), "127.0.0.4");
    // The same address and port is the same fixed-position gauge, whatever its serial.
    announcer.Add(CSimAnnouncer::Fixed(0x2004, 2002, 0, 3, '7'), "127.0.0.4");
    // The same address with another port is a further fixed-form gauge, so 0x2005 gets its own
    // slot.
    announcer.Add(CSimAnnouncer::Fixed(0x2005, 2003, 1, 0, '5'), "127.0.0.4");
    // Junk from one address: an empty datagram, 5000 braces, a bare prefix and a binary string.
    // None of them may add a slot.
    announcer.Add("", "127.0.0.5");
    announcer.Add(std::string(5000, '{'), "127.0.0.5");
    announcer.Add("wifilinkKM", "127.0.0.5");
    // Without the length 10, the string would end at the \x00 and lose the bytes after it.
    announcer.Add(std::string("\xFF\x00{\"zel\":{", 10), "127.0.0.5");
    announcer.Start(50, 100);

    CWifiDiscovery discovery(port);
    const int count = discovery.DiscoverWifiDevices(1);
    announcer.Stop();

    EXPECT_TRUE(discovery.m_strError.isEmpty()) << discovery.m_strError.toStdString();
    // Ten datagrams give four gauges, because the duplicates merge and the junk is dropped.
    ASSERT_EQ(count, 4);
    // Slots fill in the order the gauges are first heard, which is the sending order.
    const WifiDeviceInfo first = discovery.SlotInfo(0);
    EXPECT_EQ(first.m_strHost, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(first.m_nSerial, 1001);
    EXPECT_EQ(first.m_nPort, 2000);
    // The "free" status reads as not in use.
    EXPECT_EQ(first.m_bInUse, 0);
    EXPECT_EQ(first.m_nModel, 10);
    const WifiDeviceInfo second = discovery.SlotInfo(1);
    EXPECT_EQ(second.m_strHost, QStringLiteral("127.0.0.3"));
    // The "busy" status reads as in use.
    EXPECT_EQ(second.m_bInUse, 1);
    const WifiDeviceInfo third = discovery.SlotInfo(2);
    EXPECT_EQ(third.m_strHost, QStringLiteral("127.0.0.4"));
    // The first datagram for an address and port wins, so the later 0x2004 did not replace 0x2003.
    EXPECT_EQ(third.m_nSerial, 0x2003);
    EXPECT_EQ(third.m_nPort, 2002);
    EXPECT_EQ(third.m_nStatus, 3);
    EXPECT_EQ(third.m_nModel, 7);
    const WifiDeviceInfo fourth = discovery.SlotInfo(3);
    EXPECT_EQ(fourth.m_nSerial, 0x2005);
    EXPECT_EQ(fourth.m_nModel, 5);
    // Slot numbers outside 0 to kSlotCount − 1 give an empty record, at both ends of the range.
    EXPECT_TRUE(discovery.SlotInfo(-1).IsEmpty());
    EXPECT_TRUE(discovery.SlotInfo(CWifiDiscovery::kSlotCount).IsEmpty());
}

TEST(CWifiDiscovery, MoreGaugesThanSlotsFillEverySlotAndNoMore)
{
    const int port = CSimAnnouncer::FreeUdpPort();
    CSimAnnouncer announcer(port);
    // Forty distinct serials, 1 to 40, are more than the slots can hold.
    for (int i = 1; i <= 40; ++i)
        announcer.Add(CSimAnnouncer::Json(std::to_string(i), "2000", "free"));
    announcer.Start(50, 100);
    CWifiDiscovery discovery(port);
    const int count = discovery.DiscoverWifiDevices(1);
    announcer.Stop();
    // Discovery stops filling at kSlotCount, and each filled slot holds one of the announced
    // serials, all of them at least 1.
    EXPECT_EQ(count, CWifiDiscovery::kSlotCount);
    for (int i = 0; i < count; ++i)
        EXPECT_GE(discovery.m_SlotSerial[i], 1);
}

TEST(CWifiDiscovery, NothingHeardGivesNoGaugeAndNoError)
{
    CWifiDiscovery discovery(CSimAnnouncer::FreeUdpPort());
    // A wait of 0 with nobody announcing finds nothing and is not an error.
    EXPECT_EQ(discovery.DiscoverWifiDevices(0), 0);
    EXPECT_TRUE(discovery.m_strError.isEmpty());
    // The single-gauge search that hears nothing returns a record with serial 0.
    EXPECT_EQ(discovery.DiscoverWifiDevice(0, 1234).m_nSerial, 0);
}

TEST(CWifiDiscovery, OneGaugeBySerialNumberReturnsAsSoonAsItIsHeard)
{
    for (bool fixed : {false, true}) {
        SCOPED_TRACE(fixed ? "fixed" : "JSON");
        const int port = CSimAnnouncer::FreeUdpPort();
        CSimAnnouncer announcer(port);
        announcer.Add(CSimAnnouncer::Json("500", "2000", "free"), "127.0.0.2");
        if (fixed)
            announcer.Add(CSimAnnouncer::Fixed(777, 3000, 1, 9, '7'), "127.0.0.3");
        else
            announcer.Add(CSimAnnouncer::Json("777", "3000", "busy", "KM6200"), "127.0.0.3");
        // Announcing for far longer than the search would wait.
        announcer.Start(50, 400);
        CWifiDiscovery discovery(port);
        const WifiDeviceInfo info = discovery.DiscoverWifiDevice(10, 777);
        // The announcer is still going: the search did not sit out its time.
        EXPECT_FALSE(announcer.Finished());
        announcer.Stop();
        EXPECT_EQ(info.m_nSerial, 777);
        EXPECT_EQ(info.m_strHost, QStringLiteral("127.0.0.3"));
        EXPECT_EQ(info.m_nPort, 3000);
        // Both the "busy" status and the fixed form's busy flag of 1 read as in use.
        EXPECT_EQ(info.m_bInUse, 1);
        // Status comes from the fixed form's field (9), and the JSON form gives 0. The model is 7
        // from '7', and 10 for the JSON type "KM6200".
        EXPECT_EQ(info.m_nStatus, fixed ? 9 : 0);
        EXPECT_EQ(info.m_nModel, fixed ? 7 : 10);
    }
}

TEST(CWifiDiscovery, APortInUseIsReported)
{
    // Holds a UDP port: binding with the zeroed port number lets the system pick a free one, and
    // getsockname reads back which one it was.
    const int holder = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)), 0);
    socklen_t len = sizeof(addr);
    ::getsockname(holder, reinterpret_cast<sockaddr *>(&addr), &len);
    const int port = ntohs(addr.sin_port);

    // Discovery on the held port cannot bind, so it finds nothing and reports the error in its WSA
    // wording.
    CWifiDiscovery discovery(port);
    EXPECT_EQ(discovery.DiscoverWifiDevices(5), 0);
    EXPECT_EQ(discovery.m_strError, QStringLiteral("WSA bind() failed in DiscoverWifiDevices() with error 10048 WSAEADDRINUSE."));
    // The single-gauge search on the same port returns an empty record.
    EXPECT_TRUE(discovery.DiscoverWifiDevice(5, 1).IsEmpty());
    ::close(holder);
}

// The wait for an announcement fails (the system refuses it): the search ends at once with
// the wait's own message, and the one-gauge search finds nothing.
TEST(CWifiDiscovery, AFailedWaitIsReportedAsTheWaitsFailure)
{
    // The second constructor argument is the wait used for announcements. Here it fails at once
    // with errno EINVAL, and the message is expected to carry code 10022.
    CWifiDiscovery discovery(CSimAnnouncer::FreeUdpPort(), [](int, int) {
        errno = EINVAL;
        return -1;
    });
    EXPECT_EQ(discovery.DiscoverWifiDevices(5), 0);
    EXPECT_EQ(discovery.m_strError, QStringLiteral("WSA select() failed in DiscoverWifiDevices() with error 10022."));
    EXPECT_TRUE(discovery.DiscoverWifiDevice(5, 1).IsEmpty());
}

TEST(CWifiDiscovery, PortComesFromTheSettings)
{
    QSettings settings;
    // With no stored value, the default 60417 is used.
    settings.remove(QStringLiteral("Preferences/WifiDiscoveryPort"));
    EXPECT_EQ(CWifiDiscovery::ConfiguredPort(), 60417);
    // A discovery built without a port takes the configured one.
    EXPECT_EQ(CWifiDiscovery().UdpPort(), 60417);
    settings.setValue(QStringLiteral("Preferences/WifiDiscoveryPort"), 50123);
    EXPECT_EQ(CWifiDiscovery().UdpPort(), 50123);
    // A stored value that is not a number falls back to the default.
    settings.setValue(QStringLiteral("Preferences/WifiDiscoveryPort"), QStringLiteral("not a port"));
    EXPECT_EQ(CWifiDiscovery::ConfiguredPort(), 60417);
    // 70000 is above 65535, the largest UDP port, so it also falls back to the default.
    settings.setValue(QStringLiteral("Preferences/WifiDiscoveryPort"), 70000);
    EXPECT_EQ(CWifiDiscovery::ConfiguredPort(), 60417);
    // Removed again so that later tests see the default.
    settings.remove(QStringLiteral("Preferences/WifiDiscoveryPort"));
}

TEST(CWifiDiscovery, AnnouncedGaugeIsReachedAtTheAnnouncedAddressAndPort)
{
    // A KM6200 gauge listening on its own port. The announcement below carries that port, serial
    // 6200 and the KM6200 type.
    CSimWifiGauge gauge(CSimWifiGauge::Model::KM6200);
    ASSERT_TRUE(gauge.Start());
    const int port = CSimAnnouncer::FreeUdpPort();
    CSimAnnouncer announcer(port);
    announcer.Add(CSimAnnouncer::Json("6200", std::to_string(gauge.Port()), "free", "KM6200"));
    announcer.Start(50, 400);
    CWifiDiscovery discovery(port);
    const WifiDeviceInfo info = discovery.DiscoverWifiDevice(10, 6200);
    announcer.Stop();
    ASSERT_EQ(info.m_nSerial, 6200);
    // The announced "KM6200" type gives kWifiModelKM6200.
    EXPECT_EQ(info.m_nModel, kWifiModelKM6200);

    CWifiLink link;
    // Opens the link to the host and port that the announcement gave, showing that they reach the
    // simulated gauge.
    ASSERT_TRUE(link.Open(info.m_strHost, info.m_nPort, 2000, 0)) << link.m_strLastError.toStdString();
    WifiIdentity id;
    // The flag says whether the model is the KM6200, and the identity read back names that model.
    EXPECT_EQ(link.ReadIdentity(info.m_nModel == kWifiModelKM6200, &id), 2);
    EXPECT_EQ(id.m_strModel, QStringLiteral("KM6200"));
    EXPECT_TRUE(link.Close());
}
