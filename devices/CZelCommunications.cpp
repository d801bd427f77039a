#include "devices/CZelCommunications.h"

void CZelCommunications::SendWifiCommand(const QByteArray &) {}
void CZelCommunications::SetFanSpeedControl(int) {}
void CZelCommunications::Disconnect() { m_bPortOpen = 0; m_bConnected = 0; }
