#pragma once
// A WiFi gauge as its announcement described it: where to connect and what it is.
#include <QString>

// Model codes that gauges announce.
enum WifiModelCode : int {
    kWifiModelKM300 = 5,
    kWifiModelKM410 = 7,
    kWifiModelKM6200 = 10,
};

struct WifiDeviceInfo {
    QString m_strHost;  // the announcing datagram's source address, never a text it carried
    int m_nPort = 0;    // TCP port of the gauge's WiFi module
    int m_nSerial = 0;  // 0: no device
    bool m_bInUse = false;   // the gauge serves another client
    int m_nStatus = 0;  // status byte of a fixed-position announcement
    int m_nModel = 0;   // WifiModelCode

    void Clear() { *this = WifiDeviceInfo(); }
    bool IsEmpty() const { return m_nSerial == 0 && m_strHost.isEmpty(); }
};

// "KM300", "KM410", "KM6200", or "KMXXX" for any other code.
inline QString WifiModelName(int model)
{
    switch (model) {
    case kWifiModelKM300:
        return QStringLiteral("KM300");
    case kWifiModelKM410:
        return QStringLiteral("KM410");
    case kWifiModelKM6200:
        return QStringLiteral("KM6200");
    default:
        return QStringLiteral("KMXXX");
    }
}
