#pragma once
// A building under test for the test engine, with its fan and one gauge: the fan's flow
// follows from the fan command and the flow ring fitted (through the fan's calibration, a
// table of the simulator's own, so that a wrong table in the program shows as a wrong flow),
// the building pressure from a leakage curve Q = C·ΔPⁿ reached with a lag, the fan
// pressure from the ring's own curve; readings carry Gaussian noise and an optional
// drift; zones read fixed fractions of the building pressure. Time is a fake clock that
// moves on every wait and every reading. Faults can be scripted.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
#include <vector>

#include "testrun/ITestClock.h"
#include "testrun/ITestDevices.h"

class CSimBuilding : public ITestDevices, public ITestClock {
public:
    CSimBuilding();

    // --- the building and its instruments --------------------------------------------------
    double m_dLeakageC = 60.0;   // m³/h at 1 Pa
    double m_dLeakageN = 0.65;
    double m_dBaseline = 0.8;    // zero-flow pressure, Pa
    double m_dDrift = 0.0;       // Pa per second added to the baseline
    double m_dLagMs = 400.0;     // time constant of the building pressure
    double m_dNoise = 0.3;       // Pa, standard deviation of a building reading
    double m_dFanNoise = 0.01;   // relative noise of a fan reading
    double m_dMaxFanPressure = 1000.0; // fan pressure at full speed on any ring
    int m_nReadMs = 100;         // one reading of all channels
    bool m_bDepressurise = false;     // the fan blows out of the building
    QChar m_chFanCode = QLatin1Char('3');
    int m_nRing = 0;             // the ring fitted (the operator's hands)
    bool m_bGauge = true;
    bool m_bWifi = false;
    bool m_bConnected = true;    // the gauge is plugged in (else no selection finds it)
    std::vector<double> m_ZoneFractions; // zone readings as fractions of the building pressure
    double m_dZoneBaseline = 0.0; // zero-flow pressure of every zone, Pa
    // Gauges of m_nChannels channels in slots 0..m_nSlots-1, each with its label.
    int m_nSlots = 1;
    int m_nChannels = 2;
    QString m_DeviceLabels[kEngineSlots];

    // --- scripted faults (counted from 1; 0 never) --------------------------------------
    int m_nReadFaultAt = 0;        // this reading fails (a silent or garbled gauge)
    int m_nReadFaultCount = 1;     // and so many after it
    int m_nWifiLostAt = 0;         // the WiFi gauge drops out at this reading...
    int m_nWifiBackAfter = 1;      // ...and answers again at this reconnect attempt (0 never)
    int m_nAutoZeroFailAt = 0;     // this auto-zero fails
    int m_nOverRangeAt = 0;        // this reading reports over-range
    double m_dBattery = 9.0;
    // The gauge stops answering in the middle of an exchange: while this is set (from any
    // thread), every reading hangs for m_nHangMs, or until the exchange is cancelled, and fails.
    std::atomic<bool> m_bStopAnswering{false};
    int m_nHangMs = 30000;
    bool m_bHangIgnoresCancel = false; // a device that cannot be cut short hangs its time out

    // Called before every reading with its number (the operator acts meanwhile).
    std::function<void(int reading)> m_OnReading;
    // Called as every auto-zero begins.
    std::function<void()> m_OnAutoZero;
    // Called as every reconnection attempt begins, with the attempts made before it.
    std::function<void(int attempts)> m_OnReconnect;
    // Called as every wait of the engine's begins, with its length.
    std::function<void(int ms)> m_OnDelay;

    // --- what happened ----------------------------------------------------------------------
    int m_nReadings = 0;
    int m_nAutoZeros = 0;
    int m_nReconnects = 0;
    int m_nFanCommand = 0;
    int m_nMaxFanCommand = 0;
    int m_nFanCommandsSent = 0;
    int m_nStopAlls = 0;
    bool m_bLost = false;
    std::atomic<bool> m_bHanging{false}; // a reading hangs now
    std::atomic<int> m_nHangsCut{0};     // hangs a cancel ended

    // --- ITestDevices ------------------------------------------------------------------------
    bool IsGauge(int slot) const override { return m_bGauge; }
    bool IsWifi(int slot) const override { return m_bWifi; }
    bool ReadChannels(int gauges, const int *channels, double values[kEngineSlots][kEngineChannels],
                      int *failingSlot) override;
    bool AutoZero(int gauges) override;
    void SetFanSpeedControl(int counts) override;
    bool ReconnectWifi(int slot) override;
    double BatteryVoltage(int slot) override { return m_dBattery; }
    // The rest as the gauges of the slots above, connected, without faults.
    bool IsKM6200(int) const override { return false; }
    bool KeepAlive(int) override { return true; }
    void KeepAliveWifiGauges() override {}
    void ForgetAutoSelection() override {}
    QString LastError(int) const override { return {}; }
    bool AutoSelect() const override { return false; }
    bool SlotConfigured(int slot) const override { return slot >= 0 && slot < m_nSlots; }
    bool SlotConnected(int slot) const override { return SlotConfigured(slot) && m_bConnected; }
    int ReportedChannels(int slot) override { return SlotConnected(slot) ? m_nChannels : 0; }
    void StopAll() override
    {
        ++m_nStopAlls;
        SetFanSpeedControl(0);
    }
    bool HasFault(int) const override { return false; }
    bool OverRange(int) const override { return false; }
    bool BoxBatteryLow(int) override { return false; }
    QString DeviceLabel(int slot) const override { return SlotConfigured(slot) ? m_DeviceLabels[slot] : QString(); }
    // A two-channel gauge, "KM410 - 4711", calibrated on 3 March 2026.
    DeviceInfoTexts DeviceInfo(int slot) override;
    bool SelectDevices(int channels[kEngineSlots], QString *) override
    {
        for (int j = 0; j < kEngineSlots; ++j)
            channels[j] = m_bConnected && j < m_nSlots ? m_nChannels : 0;
        return m_bConnected;
    }
    void DrainWifiInput() override {}
    void ClearWifiLink(int) override {}
    void Disconnect(int) override {}
    // Its exchanges take no time but the clock's; a hang (above) is what a cancel cuts short.
    void CancelExchanges(bool cancel) override;

    // --- ITestClock --------------------------------------------------------------------------
    std::int64_t NowMs() override { return m_nNowMs; }
    void Delay(int ms) override;
    // Its delays only move the fake clock: nothing to cut short.
    void CancelDelays(bool) override {}

    // The gauge's two channels now: building pressure, and fan pressure as the gauge reads
    // it (sign inverted). Time moves by one reading.
    void Sample(double *building, double *fanChannel);

    // The building pressure difference the fan would hold with this command and ring.
    double SteadyDeltaP(double command, int ring) const;
    double FanPressure(double command, int ring) const;
    double Flow(double command, int ring) const;
    // The command that holds the building at deltaP with this ring (the operator's knob).
    double CommandFor(double deltaP, int ring) const;
    double FullScale() const { return m_bGauge ? 16127.0 : 4095.0; }

private:
    void Advance(int ms);
    double Gauss(double sd);
    void Hang();

    std::mutex m_HangLock; // m_bCancelled
    std::condition_variable m_HangCut;
    bool m_bCancelled = false;

    // The clock moves on the engine's thread as the gauge is read; the window's thread may
    // read it meanwhile (a window made anew restarts its clocks), as it would a steady clock.
    std::atomic<std::int64_t> m_nNowMs{1'000'000};
    double m_dDeltaP = 0.0; // the building's pressure difference now (magnitude)
    // The fan's curve Q = C·Pⁿ (m³/h) on a ring: the maker's figures for the fitted fan.
    struct FanCurve {
        double c = 0.0;
        double n = 0.0;
    };
    FanCurve Curve(int ring) const;
    std::mt19937 m_Random{20240611u};
};
