// The readings of every gauge channel during a run, the auto-zero and the reconnection
// of a WiFi gauge.
#include <algorithm>
#include <cmath>

#include "platform/CMessageService.h"
#include "resources/StringIds.h"
#include "testrun/AirChangeRate.h"
#include "testrun/CTestGraph1.h"
#include "testrun/GaugeChannels.h"
#include "testrun/TestEngineCommon.h"
#include "common/CNumberText.h"

using namespace engine;

bool CTestGraph1::ReadAllChannels(double *buildingPressure, double *fanPressure, int *failingSlot, bool zeroFlow)
{
    *failingSlot = 0;
    const int gauges = std::clamp(m_nGauges, 0, kEngineSlots);
    double values[kEngineSlots][kEngineChannels] = {};
    int channels[kEngineSlots] = {};
    for (int j = 0; j < gauges; ++j)
        channels[j] = std::clamp(m_nGaugeChannels[j], 0, kEngineChannels);
    if (gauges == 0 || !m_pDevices || !m_pDevices->ReadChannels(gauges, channels, values, failingSlot)) {
        m_bStopRequest = true;
        m_bReadFailed = true;
        m_nGauges = 0;
        return false;
    }
    double *zones = zeroFlow ? m_dZoneZero : m_dZoneReading;
    int zoneChannel = 0;
    for (int j = 0; j < gauges; ++j)
        for (int c = 0; c < channels[j]; ++c) {
            if (j == 0 && c == 0) {
                *buildingPressure = values[0][0];
            } else if (j == 0 && c == 1) {
                *fanPressure = -values[0][1];
            } else {
                const int zone = ZoneOfChannel(zoneChannel++);
                if (IsZone(zone))
                    zones[zone] = values[j][c];
            }
        }
    if (channels[0] < 2)
        *fanPressure = 0.0;
    g_FanPressure = *fanPressure;
    DeviceExchangeSucceeded();
    return true;
}

int CTestGraph1::ZoneOfChannel(int k) const
{
    const int t = m_nCurrentDirection;
    ZoneArray<bool> active{};
    for (int z = kFirstZone; z <= kLastZone; ++z)
        active[z] = m_pPages->ZoneActive(t, z);
    return ::ZoneOfChannel(k, m_pPages->ZonalPressuresInUse(), active);
}

int CTestGraph1::LastZoneWithChannel() const
{
    // The zone channels follow the building's and the fan's; fewer active zones than zone
    // channels leaves the last zone that has one.
    int last = 0;
    for (int k = 0; k < std::min(m_nChannelsInUse, kLastZone) - 2; ++k) {
        if (const int z = ZoneOfChannel(k))
            last = z;
    }
    return last;
}

bool CTestGraph1::AutoZeroSensors()
{
    const bool warned = CheckBatteryVoltage();
    if (m_bBatteryTooLow) {
        StopDevices();
        m_nGauges = 0;
        m_nChannelsInUse = 0;
        return false; // the battery message has told the user
    }
    if (warned) {
        CheckBatteryVoltage();
        return false;
    }
    m_bAutoZeroing = true;
    SetStatus(RunStatus::Of(RunStatus::kAutoZeroing));
    const bool ok = m_nGauges > 0 && m_pDevices && m_pDevices->AutoZero(m_nGauges);
    m_bAutoZeroing = false;
    RestartAutoZeroTimer();
    if (!ok) {
        m_nGauges = 0;
        m_bReadFailed = true;
        return false;
    }
    DeviceExchangeSucceeded();
    return true;
}

int CTestGraph1::ReconnectWifiGauge(int slot)
{
    const int gauges = m_nGauges;
    // No gauge in use has nothing to reconnect: its 0 would read as the gauges restored.
    if (gauges <= 0 || !m_pDevices || !m_pDevices->IsGauge(slot))
        return 0;
    m_bReconnectingWifi = true;
    int result = 0;
    for (int attempt = 0; attempt < 30 && result == 0; ++attempt) {
        // Time spent reconnecting does not count against reaching the target.
        RestartFluctuationTimer();
        // A press of the run's stop (or Esc) gives up; a second one finds the run stopping.
        if (TakeCommand({OperatorEvent::kStartStop, OperatorEvent::kCruise, OperatorEvent::kEscape}))
            break;
        PumpMessages();
        // The other WiFi gauges get no keep-alive from the view meanwhile.
        if (gauges != 1)
            for (int j = 0; j < std::min(gauges, kEngineSlots); ++j)
                if (j != slot && m_pDevices->IsGauge(j) && m_pDevices->IsWifi(j) && !m_pDevices->KeepAlive(j))
                    break;
        SetStatus(RunStatus::Of(RunStatus::kReconnecting));
        if (m_pDevices->ReconnectWifi(slot)) {
            m_pDevices->DrainWifiInput();
            result = gauges;
            m_bReadFailed = false; // the reading that failed no longer ends the run
        }
    }
    m_bDeviceNotConnected = false;
    m_bReconnectingWifi = false;
    return result;
}

// After a good reconnection the fan gets its command again and the run waits afresh for
// steady readings.
void CTestGraph1::ResumeFanAfterReconnect()
{
    Clock().Delay(500);
    SetFanSpeed(m_dFanCommand);
    ResetHistories();
    m_bStopRequest = false;
    RestartFluctuationTimer();
}

bool CTestGraph1::CheckDevicesBeforeStart()
{
    const bool ready = DevicesReady() || AssignGaugeChannels();
    UpdateReadings(true);
    return ready;
}

void CTestGraph1::UpdateAirChangeRate(double buildingPressure, double flow, double n, bool show)
{
    const int t = m_nCurrentDirection;
    m_Live.airChangeRate.reset();
    if (show)
        m_Live.airChangeRate = LiveAirChangeRate(buildingPressure, flow, m_pPages->BuildingVolume(t), n,
                                                 m_nCompletedTests[t] > 0);
}

void CTestGraph1::OnCommunicationLost(const QString &detail, bool testRunning)
{
    QString text = QStringLiteral("Communication lost.");
    if (testRunning)
        text += QStringLiteral("\r\n\r\nThe test will be terminated");
    if (m_Settings.verboseWifiErrors && !detail.isEmpty())
        text += QStringLiteral("\r\n\r\n") + detail;
    Ask(0, text, zv::kIconCaution, zv::kButtonSetOk, m_nCruiseMode != 0 ? zv::kHelpCommunicationLostInCruise : zv::kHelpCommunicationLostInTest);
}

bool CTestGraph1::IsSampleCountReached(int count)
{
    if (count < m_Settings.SampleCount())
        return false;
    if (m_pDevices)
        m_pDevices->DrainWifiInput();
    return true;
}
