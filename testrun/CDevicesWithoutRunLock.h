#pragma once
// The devices as the engine reaches them: every call that may wait (an exchange with a gauge)
// lets the run's lock go until it returns, so that the window reads the run meanwhile; the
// questions a call may raise (the choice of a WiFi gauge) are asked with the lock let go as
// well. What only reads what a device last said keeps the lock.
#include "testrun/CRunDataLock.h"
#include "testrun/ITestDevices.h"

class CDevicesWithoutRunLock : public ITestDevices {
    template <class Exchange>
    decltype(auto) Wait(Exchange &&exchange)
    {
        if (!m_Lock.HeldHere())
            return m_Lock.Released(exchange);
        // Counted under the lock, so the run published as it is let go shows the wait.
        ++m_nWaits;
        m_bWaiting = true;
        struct Over {
            bool &waiting;
            ~Over() { waiting = false; } // after the lock is taken back
        } over{m_bWaiting};
        return m_Lock.Released(exchange);
    }

public:
    CDevicesWithoutRunLock(ITestDevices &devices, CRunDataLock &lock) : m_D(devices), m_Lock(lock) {}

    bool IsGauge(int slot) const override { return m_D.IsGauge(slot); }
    bool IsWifi(int slot) const override { return m_D.IsWifi(slot); }
    bool IsKM6200(int slot) const override { return m_D.IsKM6200(slot); }
    bool ReadChannels(int gauges, const int *channels, double values[kEngineSlots][kEngineChannels],
                      int *failingSlot) override
    {
        return Wait([&] { return m_D.ReadChannels(gauges, channels, values, failingSlot); });
    }
    bool AutoZero(int gauges) override { return Wait([&] { return m_D.AutoZero(gauges); }); }
    void SetFanSpeedControl(int counts) override { Wait([&] { m_D.SetFanSpeedControl(counts); }); }
    bool ReconnectWifi(int slot) override { return Wait([&] { return m_D.ReconnectWifi(slot); }); }
    void DrainWifiInput() override { Wait([&] { m_D.DrainWifiInput(); }); }
    bool KeepAlive(int slot) override { return Wait([&] { return m_D.KeepAlive(slot); }); }
    void KeepAliveWifiGauges() override { Wait([&] { m_D.KeepAliveWifiGauges(); }); }
    double BatteryVoltage(int slot) override { return Wait([&] { return m_D.BatteryVoltage(slot); }); }
    QString LastError(int slot) const override { return m_D.LastError(slot); }
    void ClearWifiLink(int slot) override { m_D.ClearWifiLink(slot); }
    bool AutoSelect() const override { return m_D.AutoSelect(); }
    bool SlotConfigured(int slot) const override { return m_D.SlotConfigured(slot); }
    bool SlotConnected(int slot) const override { return m_D.SlotConnected(slot); }
    int ReportedChannels(int slot) override { return Wait([&] { return m_D.ReportedChannels(slot); }); }
    bool SelectDevices(int channels[kEngineSlots], QString *error) override
    {
        return Wait([&] { return m_D.SelectDevices(channels, error); });
    }
    void Disconnect(int slot) override { Wait([&] { m_D.Disconnect(slot); }); }
    void StopAll() override { Wait([&] { m_D.StopAll(); }); }
    void ForgetAutoSelection() override { m_D.ForgetAutoSelection(); }
    bool HasFault(int slot) const override { return m_D.HasFault(slot); }
    bool OverRange(int slot) const override { return m_D.OverRange(slot); }
    bool BoxBatteryLow(int slot) override { return Wait([&] { return m_D.BoxBatteryLow(slot); }); }
    QString DeviceLabel(int slot) const override { return m_D.DeviceLabel(slot); }
    DeviceInfoTexts DeviceInfo(int slot) override { return Wait([&] { return m_D.DeviceInfo(slot); }); }
    void CancelExchanges(bool cancel) override { m_D.CancelExchanges(cancel); }

    // An exchange with a device waited on now, and the exchanges waited on so far (read under
    // the run's lock).
    bool Waiting() const { return m_bWaiting; }
    int Waits() const { return m_nWaits; }

private:
    ITestDevices &m_D;
    CRunDataLock &m_Lock;
    bool m_bWaiting = false;
    int m_nWaits = 0;
};
