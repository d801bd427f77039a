#pragma once
// One instrument on a serial port or a WiFi link.
#include <QByteArray>

#include "app/CViewTimer.h"

class CZelCommunications : public IKeepAliveDevice {
public:
    CZelCommunications() = default;

    bool IsPortOpen() const { return m_bPortOpen != 0; }
    bool NeedsKeepAlive() const override { return m_bPortOpen && m_bConnected && m_bWifiLink && !m_bBusy; }
    void SendKeepAlive() override { SendWifiCommand(QByteArrayLiteral("KA\r\n")); }
    void SendWifiCommand(const QByteArray &command);
    void SetFanSpeedControl(int speed);
    void Disconnect();
    // From now on every operation returns at once (used at shut-down).
    void MarkNoDevice() { m_bDisabled = 1; }

    int m_bPortOpen = 0;
    int m_bConnected = 0;
    int m_bWifiLink = 0;
    int m_bBusy = 0;
    int m_bDisabled = 0;
};
