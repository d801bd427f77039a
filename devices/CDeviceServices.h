#pragma once
// What the main view does with its four device objects as a whole: stop the fan and
// disconnect everything, check that the devices a test needs are connected, apply port
// settings that were held back while a file loaded, wait without handling messages.
#include <array>
#include <functional>

#include "devices/WifiDeviceInfo.h"

class CZelCommunications;

using DeviceSlots = std::array<CZelCommunications *, 4>;

// Port preferences with the copies held back while a file was loading.
struct PendingPortSettings {
    bool m_bAutoSelect = true;
    bool m_bOffLine = false;
    bool m_bPendingAutoSelect = true;
    bool m_bPendingOffLine = false;
    bool m_bPendingPortSettings = false;
};

namespace DeviceServices {

// Host empty, port, serial, busy flag, status and model 0.
WifiDeviceInfo MakeEmptyWifiDeviceInfo();

// Stops the fan first when its command is above 0 (stopFan sends the 0), then
// disconnects every connected device. A device a late worker still holds is left alone.
void StopAllDevices(const DeviceSlots &devices, int fanCommand, const std::function<void()> &stopFan);

// False while no gauge is in use; otherwise true when each of the first gaugesInUse
// slots whose port is configured (every one of them with auto-select) is connected.
bool AllRequiredDevicesConnected(const DeviceSlots &devices, int gaugesInUse, const std::array<int, 4> &portNumbers,
                                 bool autoSelect);

// Takes over the held-back settings when there are any.
void ApplyPendingPortSettings(PendingPortSettings &settings);

// Blocks for ms milliseconds on the steady clock.
void Delay(int ms);

} // namespace DeviceServices
