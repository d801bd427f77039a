#pragma once
// The devices of the four slots as the test engine measures with them and drives the fan
// through. The program gives the engine the real devices; tests give it simulated ones.
#include <QString>

constexpr int kEngineSlots = 4;
constexpr int kEngineChannels = 8;

// The information texts of one connected device, as the device object makes them.
struct DeviceInfoTexts {
    bool portOpen = false;
    bool isGauge = true;
    int deviceType = 0; // number of pressure channels
    QString modelAndSerial; // "KM410 - 1234", "ZAR2 - 77"
    QString calibrationDateLocal;
    QString calibrationDateUniv;
    QString voltage;
    QString firmware;
    QString calibration[12];
    QString analogRange[2];
    QString channelRange[8][2];
};

// The devices of the four slots, as the engine uses them.
class ITestDevices {
public:
    virtual ~ITestDevices() = default;
    virtual bool IsGauge(int slot) const = 0;  // a gauge (not the ZAR data box)
    virtual bool IsWifi(int slot) const = 0;   // the slot's device is on a WiFi link
    virtual bool IsKM6200(int slot) const = 0;
    // One reading of the first channels[slot] channels of slots 0..gauges-1, all slots
    // together. False (and the slot that failed) when a slot did not answer in time,
    // reported a fault or an over-range.
    virtual bool ReadChannels(int gauges, const int *channels, double values[kEngineSlots][kEngineChannels],
                              int *failingSlot) = 0;
    // Auto-zero of every sensor of slots 0..gauges-1; false when any failed.
    virtual bool AutoZero(int gauges) = 0;
    virtual void SetFanSpeedControl(int counts) = 0;
    // Opens the slot's WiFi link again; true when the gauge answers again.
    virtual bool ReconnectWifi(int slot) = 0;
    virtual void DrainWifiInput() = 0;
    // "KA" to the slot's WiFi gauge; false when it could not be sent.
    virtual bool KeepAlive(int slot) = 0;
    // "KA" to every device connected over WiFi that has no query under way, without waiting
    // for a reply (the keep-alive of the idle screen every six seconds).
    virtual void KeepAliveWifiGauges() = 0;
    // Battery of a gauge in volts; below 0.1 when it could not be read.
    virtual double BatteryVoltage(int slot) = 0;
    // The device's last error text (shown with verbose WiFi errors).
    virtual QString LastError(int slot) const = 0;
    // Forget the WiFi link of a slot that stopped answering.
    virtual void ClearWifiLink(int slot) = 0;

    // --- selection of the devices a test uses -------------------------------------------
    virtual bool AutoSelect() const = 0;
    // The slot has a configured port (slot 0 always while auto-select is on).
    virtual bool SlotConfigured(int slot) const = 0;
    // The slot's device has its port open and is connected.
    virtual bool SlotConnected(int slot) const = 0;
    // The channel count the device reports now (its device type); 0 when it does not answer.
    virtual int ReportedChannels(int slot) = 0;
    // Connects the devices: the configured slots, or in auto-select the one device found.
    // Their channel counts go to channels (0 for a slot not connected). False, with a
    // reason for the user in error when there is one, when the selection failed.
    virtual bool SelectDevices(int channels[kEngineSlots], QString *error) = 0;
    virtual void Disconnect(int slot) = 0;
    // Fan off and every device disconnected.
    virtual void StopAll() = 0;
    // The next selection scans for the devices again (a reset of the scan, a lost device).
    virtual void ForgetAutoSelection() = 0;
    // The slot's device reported a fault, or an over-range, at its last operation.
    virtual bool HasFault(int slot) const = 0;
    virtual bool OverRange(int slot) const = 0;
    // A ZAR data box reports its battery low.
    virtual bool BoxBatteryLow(int slot) = 0;
    virtual QString DeviceLabel(int slot) const = 0;
    // The slot's information texts, for the record of the instruments that measured a test.
    virtual DeviceInfoTexts DeviceInfo(int slot) = 0;

    // Cancelled, the exchange under way ends at once and every one begun after it fails at
    // once, until they are let work again: how the engine's owner cuts its waits short to stop
    // it. Any thread.
    virtual void CancelExchanges(bool cancel) = 0;
};
