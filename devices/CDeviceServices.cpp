/*
 * Helpers over the main view's four device slots. A null slot, or a device whose worker is still
 * active, is never disconnected here and never counts as connected.
 */
#include "devices/CDeviceServices.h"

#include <algorithm>

#include "devices/CZelCommunications.h"
#include "platform/SteadyClock.h"

namespace DeviceServices {

WifiDeviceInfo MakeEmptyWifiDeviceInfo()
{
    return WifiDeviceInfo();
}

void StopAllDevices(const DeviceSlots &devices, int fanCommand, const std::function<void()> &stopFan)
{
    if (fanCommand > 0 && stopFan)
        stopFan();
    for (CZelCommunications *device : devices)
        if (device && device->m_bConnected && !device->IsWorkerActive())
            device->Disconnect();
}

bool AllRequiredDevicesConnected(const DeviceSlots &devices, int gaugesInUse, const std::array<int, 4> &portNumbers,
                                 bool autoSelect)
{
    if (gaugesInUse <= 0)
        return false;
    // Slots past the array are never read. For example, gaugesInUse 2, ports {3, 0, ...} and no
    // auto-select: only slot 0 must be connected, and slot 1 is skipped.
    const int n = std::min<int>(gaugesInUse, static_cast<int>(devices.size()));
    for (int i = 0; i < n; ++i) {
        if (!autoSelect && portNumbers[i] == 0)
            continue;
        const CZelCommunications *device = devices[i];
        if (!device || device->IsWorkerActive() || !device->m_bConnected)
            return false;
    }
    return true;
}

void ApplyPendingPortSettings(PendingPortSettings &settings)
{
    if (!settings.m_bPendingPortSettings)
        return;
    settings.m_bAutoSelect = settings.m_bPendingAutoSelect;
    settings.m_bOffLine = settings.m_bPendingOffLine;
    // Clearing the flag makes a second call do nothing until new settings are held back.
    settings.m_bPendingPortSettings = false;
}

void Delay(int ms)
{
    zv::SleepMs(ms);
}

} // namespace DeviceServices
