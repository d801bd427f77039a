#pragma once
// The test engine's devices over the four device objects of the view, used only by the
// thread that owns them (the engine's). Readings, auto-zeros and connections of several slots
// run on one worker per slot, side by side, and are waited for together at most 10 s (longer on
// a link whose byte time-out makes a silent device's task take longer); a worker still running
// after the wait counts as a failed read and its device is left to it.
#include <array>
#include <atomic>
#include <functional>
#include <memory>

#include <QStringList>

#include "devices/CZelCommJob.h"
#include "devices/WifiDeviceInfo.h"
#include "platform/CWaitCancel.h"
#include "testrun/ITestDevices.h"

class CZelCommunications;
class CZelCommThreads;

// The view's side of the slots: its four device objects, their COM ports and how the devices
// are selected.
struct DeviceSlotsSettings {
    std::array<CZelCommunications *, kEngineSlots> devices{};
    std::array<int, kEngineSlots> portNumbers{}; // COM port per slot, 0 none
    bool autoSelect = false;
    bool verboseWifiErrors = false;
};

// Where the scan of an auto-select listens for WiFi gauges (a test's own UDP port and a
// shorter listening time).
struct DeviceScanSeams {
    int udpPort = -1;          // -1: the configured discovery port
    int discoverySeconds = -1; // -1: the scan's own listening time
};

class CDeviceSlotsAdapter : public ITestDevices {
public:
    explicit CDeviceSlotsAdapter(DeviceScanSeams scan = {});
    ~CDeviceSlotsAdapter() override;

    void SetSlots(const DeviceSlotsSettings &settings) { m_Slots = settings; }
    // What cuts the slots' exchanges short: the owner of the slots' device objects gives it to
    // each of them (CZelCommunications::SetCancel) before they are used; the scans and the
    // reconnections the slots run have it already.
    const std::shared_ptr<zv::CWaitCancel> &ExchangeCancel() const { return m_pCancel; }
    // While cancelled (the engine stops) no exchange with a device begins, and the one under
    // way on a device given the cancel ends at once.
    void CancelExchanges(bool cancel) override { cancel ? m_pCancel->Cancel() : m_pCancel->Resume(); }

    bool IsGauge(int slot) const override;
    bool IsWifi(int slot) const override;
    bool IsKM6200(int slot) const override;
    bool ReadChannels(int gauges, const int *channels, double values[kEngineSlots][kEngineChannels],
                      int *failingSlot) override;
    bool AutoZero(int gauges) override;
    void SetFanSpeedControl(int counts) override;
    bool ReconnectWifi(int slot) override;
    void DrainWifiInput() override;
    bool KeepAlive(int slot) override;
    void KeepAliveWifiGauges() override;
    double BatteryVoltage(int slot) override;
    QString LastError(int slot) const override;
    void ClearWifiLink(int slot) override;
    bool AutoSelect() const override { return m_Slots.autoSelect; }
    bool SlotConfigured(int slot) const override;
    bool SlotConnected(int slot) const override;
    int ReportedChannels(int slot) override;
    bool SelectDevices(int channels[kEngineSlots], QString *error) override;
    void Disconnect(int slot) override;
    void StopAll() override;
    bool BoxBatteryLow(int slot) override;
    bool HasFault(int slot) const override;
    bool OverRange(int slot) const override;
    QString DeviceLabel(int slot) const override;
    DeviceInfoTexts DeviceInfo(int slot) override;

    int m_nAutoSelectPort = -1; // COM port number of the device auto-select found
    int m_nWaitMs = CZelCommJob::kWaitForDevices;
    bool m_bEnableDashFirst = true;
    // Seconds a reconnection listens for the gauge's announcement (0: no listening).
    int m_nAnnouncementSeconds = 1;

    // --- auto-select: the one device a scan finds ---------------------------------------
    // The WiFi gauge auto-select chose last; opened again without a new scan.
    WifiDeviceInfo m_AutoSelectWifiDevice;
    // With several WiFi gauges and no COM device the user picks one ("KM410-1234", ...);
    // the index picked, or -1 for none. Without it the first is taken.
    std::function<int(const QStringList &labels)> m_ChooseWifiGauge;
    // A reset of the device scan, or a lost device: the next selection scans again.
    void ForgetAutoSelection() override;

private:
    // What the engine reads of one slot's device.
    struct SlotFacts {
        bool gauge = true; // an empty slot counts as a gauge
        bool wifi = false;
        bool km6200 = false;
        bool connected = false;
        bool fault = false;
        bool overRange = false;
        QString label;
        QString lastError;
    };
    CZelCommunications *Device(int slot) const;
    // The slot as it stands: read from the device while no late worker holds it, else as it
    // stood when the worker was sent (the worker still writes to the device).
    SlotFacts Facts(int slot) const;
    // Notes what a slot's device is before a worker is sent to it.
    void NoteFacts(int slot);
    bool SelectAutoDevice(int channels[kEngineSlots], QString *error);
    bool ScanForAutoDevice(CZelCommunications &d, int *port, QString *error);
    // Opens the primary device's link to the gauge and notes it as the gauge auto-select uses.
    bool OpenAutoWifiGauge(CZelCommunications &d, const WifiDeviceInfo &device);
    // One reusable worker object per slot.
    std::array<std::shared_ptr<CZelCommThreads>, kEngineSlots> m_Workers;
    // The WiFi record of each slot's gauge as last connected: a link that closes itself
    // forgets its own.
    std::array<WifiDeviceInfo, kEngineSlots> m_LastWifiDevice{};
    DeviceSlotsSettings m_Slots;
    DeviceScanSeams m_Scan;
    bool Closed() const { return m_pCancel->Cancelled(); }
    const std::shared_ptr<zv::CWaitCancel> m_pCancel = std::make_shared<zv::CWaitCancel>();
    std::array<SlotFacts, kEngineSlots> m_SentFacts;
};
