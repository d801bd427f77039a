#pragma once
// Listens for the UDP announcements of WiFi gauges. Passive: nothing is ever sent.
#include <array>
#include <cstdint>
#include <memory>

#include <QByteArray>
#include <QString>

#include "devices/WifiDeviceInfo.h"
#include "platform/CWaitCancel.h"

// One announcement, read from either form.
struct WifiAnnouncement {
    enum Form { kNone, kJson, kFixed };
    Form m_nForm = kNone;
    int m_nSerial = 0;
    int m_nPort = 0;
    bool m_bBusy = false;
    int m_nStatus = 0;
    int m_nModel = 0;
};

class CWifiDiscovery {
public:
    static constexpr int kDefaultPort = 60417;
    static constexpr int kSlotCount = 32;
    static constexpr int kDatagramBytes = 1024;
    // Waits up to timeoutMs for a datagram on the socket: above 0 one is ready, 0 none came,
    // below 0 the wait failed and errno tells why.
    using WaitFunction = int (*)(int fd, int timeoutMs);

    // The UDP port to listen on: the setting "Preferences/WifiDiscoveryPort", else 60417.
    static int ConfiguredPort();

    // wait: how the search waits for each datagram (a test hands in one that fails).
    explicit CWifiDiscovery(int udpPort = ConfiguredPort(), WaitFunction wait = &WaitForDatagram)
        : m_nUdpPort(udpPort), m_pWaitForDatagram(wait)
    {
    }

    // What ends a search before its time (it looks every wait for a datagram, 50 ms at most).
    void SetCancel(std::shared_ptr<const zv::CWaitCancel> cancel) { m_pCancel = std::move(cancel); }
    // Every gauge heard within N to N + 1 seconds into the slots: their count. 0 also on a
    // socket failure, with m_strError set. More gauges than slots: the rest are ignored.
    int DiscoverWifiDevices(int seconds);
    // The gauge with this serial number, as soon as it announces itself; an empty record
    // when none did within N to N + 1 seconds or a socket call failed.
    WifiDeviceInfo DiscoverWifiDevice(int seconds, int serial);
    // Slot i (0 to count - 1 of the last search) as a record.
    WifiDeviceInfo SlotInfo(int slot) const;

    bool ElapsedSeconds(int seconds) const;

    static int WaitForDatagram(int fd, int timeoutMs);
    int UdpPort() const { return m_nUdpPort; }

    // --- Texts ---
    static WifiAnnouncement ParseAnnouncement(const QByteArray &datagram);
    static int HexToInt(const QByteArray &text);
    static int HexDigitValue(const QByteArray &pair);
    // A socket error (errno) as the texts name it, under its Winsock number: "10048
    // WSAEADDRINUSE", "10053 WSAECONNABORTED", "10054 WSAECONNRESET", "10060 WSAETIMEDOUT",
    // the number alone for any other.
    static QString FormatWsaError(int error);

    std::int64_t m_StartTime = 0;  // whole seconds of the steady clock
    QString m_strError;
    std::array<QString, kSlotCount> m_SlotHost;
    std::array<int, kSlotCount> m_SlotSerial {};
    std::array<int, kSlotCount> m_SlotPort {};
    std::array<bool, kSlotCount> m_SlotBusy {};
    std::array<int, kSlotCount> m_SlotStatus {};
    std::array<int, kSlotCount> m_SlotModel {};

private:
    int OpenSocket(const char *where);

    bool Listening(int seconds) const
    {
        return !ElapsedSeconds(seconds) && !zv::CWaitCancel::Cancelled(m_pCancel.get());
    }

    int m_nUdpPort;
    WaitFunction m_pWaitForDatagram;
    std::shared_ptr<const zv::CWaitCancel> m_pCancel;
};
