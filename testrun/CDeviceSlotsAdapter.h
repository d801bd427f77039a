#pragma once
// The test engine's devices over the four device objects of the view: readings and
// auto-zeros run on one worker per slot, all waited for together at most 10 s; a worker
// still running after the wait counts as a failed read and its device is left to it.
#include <array>
#include <functional>
#include <memory>

#include <QStringList>

#include "devices/WifiDeviceInfo.h"
#include "testrun/TestEngineSeams.h"

class CZelCommunications;
class CZelCommThreads;

class CDeviceSlotsAdapter : public ITestDevices {
public:
    CDeviceSlotsAdapter();
    ~CDeviceSlotsAdapter() override;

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
    double BatteryVoltage(int slot) override;
    QString LastError(int slot) const override;
    void ClearWifiLink(int slot) override;
    bool AutoSelect() const override { return m_bAutoSelect; }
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

    std::array<CZelCommunications *, kEngineSlots> m_pDevices{};
    std::array<int, kEngineSlots> m_nPortNumbers{}; // COM port per slot, 0 none
    bool m_bAutoSelect = false;
    int m_nAutoSelectPort = -1; // COM port number of the device auto-select found
    int m_nWaitMs = 10000;
    int m_bEnableDashFirst = 1;
    // Seconds a reconnection listens for the gauge's announcement (0: no listening).
    int m_nAnnouncementSeconds = 1;

    // --- auto-select: the one device a scan finds ---------------------------------------
    // The WiFi gauge auto-select chose last; opened again without a new scan.
    WifiDeviceInfo m_AutoSelectWifiDevice;
    // With several WiFi gauges and no COM device the user picks one ("KM410-1234", ...);
    // the index picked, or -1 for none. Without it the first is taken.
    std::function<int(const QStringList &labels)> m_ChooseWifiGauge;
    // The window's messages while an exchange waits for the devices (and the scan for its
    // answers); it pumps only while the caller holds its timers off and its commands back.
    std::function<void()> m_Pump;
    bool m_bVerboseWifiErrors = false;
    int m_nScanUdpPort = -1;          // -1: the configured discovery port
    int m_nScanDiscoverySeconds = -1; // -1: the scan's own listening time
    // A reset of the device scan, or a lost device: the next selection scans again.
    void ForgetAutoSelection();

private:
    CZelCommunications *Device(int slot) const;
    // Runs one exchange with the devices while the window's messages are pumped.
    void Pumped(const std::function<void()> &exchange);
    bool ReconnectWifiNow(int slot);
    void DrainWifiInputNow();
    bool SelectAutoDevice(int channels[kEngineSlots], QString *error);
    bool ScanForAutoDevice(CZelCommunications &d, int *port, QString *error);
    // Opens the primary device's link to the gauge and notes it as the gauge auto-select uses.
    bool OpenAutoWifiGauge(CZelCommunications &d, const WifiDeviceInfo &device);
    // One reusable worker object per slot.
    std::array<std::shared_ptr<CZelCommThreads>, kEngineSlots> m_Workers;
    // The WiFi record of each slot's gauge as last connected: a link that closes itself
    // forgets its own.
    std::array<WifiDeviceInfo, kEngineSlots> m_LastWifiDevice{};
};
