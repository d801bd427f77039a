// Any datagram through the announcement parser: never past its bytes, never a crash.
#include <cstddef>
#include <cstdint>

#include "devices/CWifiDiscovery.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray datagram(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const WifiAnnouncement a = CWifiDiscovery::ParseAnnouncement(datagram);
    if (a.m_nForm == WifiAnnouncement::kNone && (a.m_nSerial || a.m_nPort || a.m_nModel))
        __builtin_trap();
    if (a.m_nForm == WifiAnnouncement::kFixed && a.m_nSerial <= 0)
        __builtin_trap();
    CWifiDiscovery::HexToInt(datagram.left(16));
    return 0;
}
