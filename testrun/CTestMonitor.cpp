// The test screen between runs and its devices: idle monitoring with its live means and
// warnings, the device status and the clean-up after a lost device, the selection of the
// devices and channels a test uses, the battery check, and the environmental conditions
// asked at the start and the end of a test.
#include <algorithm>
#include <cmath>

#include "common/CNumberText.h"
#include "calc/CFanCoefficients.h"
#include "platform/CMessageService.h"
#include "resources/StringIds.h"
#include "testrun/CTestGraph1.h"
#include "testrun/DeviceLabel.h"
#include "testrun/GaugeChannels.h"
#include "testrun/TestEngineCommon.h"

using engine::Text;

// --- devices and channels ---------------------------------------------------------------------

bool CTestGraph1::DevicesReady()
{
    // Without a device set, or before any slot has been planned (m_nGauges is 0), no device can be
    // ready, so the caller gets false at once.
    if (!m_pDevices || m_nGauges == 0)
        return false;
    bool ready = true;
    // The scan covers only the first m_nGauges slots, capped at kDeviceCount. It stops at the
    // first slot that reports fewer channels than the plan in m_nGaugeChannels gave it.
    for (int j = 0; j < std::min(m_nGauges, kDeviceCount) && ready; ++j)
        ready = m_pDevices->ReportedChannels(j) >= m_nGaugeChannels[j];
    // A single short slot is enough to disconnect every planned slot, not only the one that fell
    // short.
    if (!ready)
        for (int j = 0; j < std::min(m_nGauges, kDeviceCount); ++j)
            m_pDevices->Disconnect(j);
    return ready;
}

bool CTestGraph1::AssignGaugeChannels()
{
    // The in-use flags are cleared before anything can fail, so an early return leaves no slot
    // marked as taking part.
    std::fill(std::begin(m_bGaugeInUse), std::end(m_bGaugeInUse), 0);
    if (!m_pDevices)
        return false;
    QString error;
    int channels[kEngineSlots] = {};
    // SelectDevices fills the channel count of each slot. On failure m_nGauges becomes 0, which
    // makes DevicesReady and RequiredDevicesConnected report false, and an error text is shown
    // only when SelectDevices gave one.
    if (!m_pDevices->SelectDevices(channels, &error)) {
        m_nGauges = 0;
        if (!error.isEmpty())
            Ask(0, error, zv::kIconCaution, zv::kButtonSetOk, zv::kNoHelpTopic);
        return false;
    }
    const int t = m_nCurrentDirection;
    // Active zones of the current direction are counted only while zonal pressures are in use;
    // otherwise the plan is asked for zero zones.
    int zones = 0;
    if (m_pPages->ZonalPressuresInUse())
        for (int z = kFirstZone; z <= kLastZone; ++z)
            zones += m_pPages->ZoneActive(t, z) ? 1 : 0;
    const bool autoSelect = m_pDevices->AutoSelect();
    ChannelSlot devices[kEngineSlots];
    for (int j = 0; j < kEngineSlots; ++j) {
        // With automatic selection only slot 0 takes part; otherwise each configured slot does. A
        // slot counts as connected only if it takes part.
        devices[j].takesPart = autoSelect ? j == 0 : m_pDevices->SlotConfigured(j);
        devices[j].connected = devices[j].takesPart && m_pDevices->SlotConnected(j);
        devices[j].channels = channels[j];
    }
    const ChannelPlan plan = PlanGaugeChannels(devices, zones);
    m_bHasGauge = false;
    for (int j = 0; j < kDeviceCount; ++j) {
        m_nGaugeChannels[j] = plan.channels[j];
        m_bGaugeInUse[j] = plan.inUse[j];
        // m_bHasGauge turns true as soon as any in-use slot is a gauge; MonitorStep needs it to
        // decide whether to wait for settling before zeroing.
        if (plan.inUse[j] && m_pDevices->IsGauge(j))
            m_bHasGauge = true;
    }
    m_nGauges = plan.gauges;
    m_nChannelsInUse = plan.channelsInUse;
    m_bInsufficientChannels = plan.insufficient;
    // On a failed plan the devices are stopped and the counts are zeroed. m_nGaugeChannels,
    // m_bGaugeInUse and m_bInsufficientChannels keep the plan's values, and UpdateReadings reports
    // the shortage from that last flag.
    if (!plan.ok) {
        StopDevices();
        m_nGauges = 0;
        m_nChannelsInUse = 0;
        m_bHasGauge = false;
        return false;
    }
    // Connected slots past the planned ones are disconnected. For example, with m_nGauges 2 and
    // slot 2 configured and connected, slot 2 is dropped.
    for (int j = m_nGauges; j < kDeviceCount; ++j)
        if (m_pDevices->SlotConfigured(j) && m_pDevices->SlotConnected(j))
            m_pDevices->Disconnect(j);
    DeviceExchangeSucceeded();
    return true;
}

bool CTestGraph1::CheckBatteryVoltage()
{
    // The too-low flag is recomputed on each call and is set only when a gauge falls under the
    // lower of its two thresholds.
    m_bBatteryTooLow = false;
    if (!m_pDevices)
        return false;
    int low = -1;
    // The first low slot among the planned ones ends the scan; the condition low < 0 stops the
    // loop once one is found.
    for (int j = 0; j < std::min(m_nGauges, kDeviceCount) && low < 0; ++j) {
        if (m_pDevices->IsGauge(j)) {
            const double volts = m_pDevices->BatteryVoltage(j);
            // A reading under 0.1 V returns at once. The badge fields are left exactly as the
            // previous call set them.
            if (volts < 0.1)
                return false;
            // This is the higher of the two thresholds, and it depends on whether IsKM6200 holds
            // for the slot. Reaching it only marks the slot as low.
            if (volts <= (m_pDevices->IsKM6200(j) ? 3.49 : 5.82))
                low = j;
        } else if (m_pDevices->BoxBatteryLow(j)) {
            low = j;
        }
    }
    // With no low slot the badge is hidden and no slot is recorded for it.
    if (low < 0) {
        m_bBatteryBadgeShown = false;
        m_nBatteryBadgeSlot = -1;
        return false;
    }
    // Without a test window nothing is asked and the badge stays hidden, even though a low slot
    // was found.
    if (!m_bWindowExists) {
        m_bBatteryBadgeShown = false;
        return false;
    }
    if (m_pDevices->IsGauge(low)) {
        const double volts = m_pDevices->BatteryVoltage(low);
        // The voltage is read again and compared with the lower threshold. Example for a slot
        // where IsKM6200 is false: 5.7 V is at most 5.82, so only the badge shows; 5.4 V is under
        // 5.52, so the message is asked and m_bBatteryTooLow is set. Both gauge paths return
        // false.
        if (volts < (m_pDevices->IsKM6200(low) ? 3.33 : 5.52)) {
            QString text = Text(Str::Km410BatteryTooLow);
            text.replace(QStringLiteral("%s"), GetDeviceLabel(low));
            Ask(Str::Km410BatteryTooLow, text, zv::kIconCaution, zv::kButtonSetOk, zv::kHelpBatteryLow);
            // The fluctuation timer restarts after each modal prompt, as it does after the
            // pressure warnings in MonitorStep.
            RestartFluctuationTimer();
            m_bBatteryTooLow = true;
        } else {
            m_bBatteryBadgeShown = true;
            m_nBatteryBadgeSlot = low;
        }
        return false;
    }
    m_bBatteryBadgeShown = true;
    m_nBatteryBadgeSlot = low;
    bool warned = false;
    // The box warning is asked only once, because m_bBoxBatteryWarned is set here and never
    // cleared in this code. Only the call that shows the warning returns true; later calls just
    // keep the badge shown.
    if (!m_bBoxBatteryWarned) {
        QString text = Text(Str::DabBatteryLow);
        text.replace(QStringLiteral("%s"), GetDeviceLabel(low));
        Ask(Str::DabBatteryLow, text, zv::kIconCaution, zv::kButtonSetOk, zv::kHelpBatteryLow);
        RestartFluctuationTimer();
        warned = true;
    }
    m_bBoxBatteryWarned = true;
    return warned;
}

// --- the device status ---------------------------------------------------------------------

void CTestGraph1::UpdateReadings(bool force)
{
    // Status is computed only while the test window exists.
    if (!m_bWindowExists)
        return;
    if (m_bOffLine) {
        SetStatus(Str::OffLine);
        return;
    }
    const int t = m_nCurrentDirection;
    const bool automatic = MethodLetter(t) == QLatin1Char('A') || IsSemiAutomatic();
    // The gauge count is folded to 0 or 1, so without force the status is redone only when gauges
    // appear or vanish. A change from 2 gauges to 1 returns here.
    const int gauges = m_nGauges > 0 ? 1 : 0;
    if (gauges == m_nHadGauges && !force) {
        m_nHadGauges = gauges;
        return;
    }
    // An automatic or semi-automatic method with at least one gauge simply shows idle monitoring;
    // no device is examined.
    if (m_nGauges >= 1 && automatic) {
        SetStatus(Str::IdleMonitoring);
        m_nHadGauges = gauges;
        return;
    }
    // If no fault is found below, status keeps its default value, and that is compared with and
    // set as the current status.
    RunStatus status;
    int examined = -1;
    // A channel shortage takes precedence over device faults. examined is 0, so the error kept for
    // it is slot 0's.
    if (m_bInsufficientChannels) {
        status = RunStatus::String(Str::InsufficientChannelsForTest);
        examined = 0;
    } else if (m_pDevices) {
        for (int j = 0; j < kDeviceCount; ++j) {
            // Slots that are not configured are skipped, as are connected slots without a fault.
            if (!m_pDevices->SlotConfigured(j) || (m_pDevices->SlotConnected(j) && !DeviceHasFault(j)))
                continue;
            // A faulty slot that is in use and still connected is also skipped. What remains to
            // report is a configured slot that is disconnected, or a faulty one that is not in
            // use.
            if (m_bGaugeInUse[j] && m_pDevices->SlotConnected(j))
                continue;
            // The first slot left is reported, as over range or as not connected. Monitoring
            // halts, and m_bDeviceNotConnected makes MonitorStep settle and zero again later.
            status = RunStatus::Of(m_pDevices->OverRange(j) ? RunStatus::kDeviceOverRange : RunStatus::kDeviceNotConnected,
                                   j);
            examined = j;
            m_bHaltMonitoring = true;
            m_bDeviceNotConnected = true;
            break;
        }
    }
    // An unchanged status returns before m_nHadGauges is updated, so the next unforced call with
    // the same gauge count examines the devices again.
    if (status == m_Status) {
        return;
    }
    if (m_bDeviceNotConnected) {
        // The readings of a gauge that has gone are not left standing under its status, not
        // even while the goodbye below lets the window paint.
        m_Live.ClearPressures();
        for (auto &zone : m_Live.zone)
            zone.reset();
    }
    SetStatus(status);
    // While Wi-Fi is reconnecting, the new status is shown but the devices and counts are left
    // untouched.
    if (m_bReconnectingWifi)
        return;
    // Only the device found now speaks: an error kept from an earlier failure is dropped.
    m_strLostDeviceError = examined >= 0 && m_Settings.verboseWifiErrors && m_pDevices ? m_pDevices->LastError(examined)
                                                                                      : QString();
    // Every status change that gets this far resets the devices and zeroes the gauge and channel
    // counts.
    ResetDevices();
    m_nGauges = 0;
    m_nChannelsInUse = 0;
    // Only a lost device during a run ends the run. The error text goes to OnCommunicationLost
    // only when verbose Wi-Fi errors are enabled.
    if (m_bDeviceNotConnected && m_bRunning) {
        OnCommunicationLost(m_Settings.verboseWifiErrors ? m_strLostDeviceError : QString(), true);
        if (m_pDevices)
            m_pDevices->ClearWifiLink(0);
        m_strLostDeviceError.clear();
        // What the run measured stays: it is offered for removal before the next test.
        UpdateStartCruiseCaptions();
        m_nCruiseMode = 0;
        EndRunPhase();
        m_nStep = 0;
        m_dSliderCommand = 0.0;
        m_dFanCommand = 0.0;
        m_bCrossHairHidden = true;
        // Fitted curves return only if this direction already has a completed test.
        m_bShowFitCurves = m_nCompletedTests[t] > 0;
        m_nPrevRing = -1;
        m_bOnTarget = false;
        m_bStopRequest = false;
        m_bReadFailed = false;
        ResetHistories();
    }
    m_nHadGauges = gauges;
}

bool CTestGraph1::RequiredDevicesConnected() const
{
    // With nothing planned or no device set, the required devices cannot be connected.
    if (m_nGauges <= 0 || !m_pDevices)
        return false;
    // Under manual selection, planned slots that are not configured are not required; under
    // automatic selection each planned slot must be connected.
    for (int j = 0; j < std::min(m_nGauges, kDeviceCount); ++j)
        if ((m_pDevices->AutoSelect() || m_pDevices->SlotConfigured(j)) && !m_pDevices->SlotConnected(j))
            return false;
    return true;
}

void CTestGraph1::DevicesStopped()
{
    // Once the devices stop, both fan commands and the live pressures go to zero, so no stale
    // drive or reading remains.
    m_dFanCommand = 0.0;
    m_dSliderCommand = 0.0;
    m_Live.ClearPressures();
}

void CTestGraph1::EndRunForClose()
{
    // The caller must hold the run lock.
    ExpectRunLockHeld("EndRunForClose");
    // Whatever was asked of the run, by the operator or by itself, goes with it: a read cut
    // short by the close is no lost device.
    m_bStopRequest = false;
    m_bEndRequest = false;
    m_bEndConfirmed = false;
    m_bSkipEndPrompt = false;
    m_bPauseRequest = false;
    m_bTakeSample = false;
    m_bReadFailed = false;
    m_nForcedRing = -1;
    // When already idle and not running, only the request flags above are cleared.
    if (m_Phase == RunPhase::Idle && !m_bRunning)
        return;
    const int t = m_nCurrentDirection;
    // The cruise state is captured before m_nCruiseMode is reset, because the fan calibration
    // update below depends on it.
    const bool cruise = m_nCruiseMode != 0;
    // A point whose readings were being collected is not stored; a run that measured nothing
    // leaves no opening reading behind.
    LeaveSampling();
    m_LiveSamples.clear();
    ClearLoneZeroFlowPoint(t);
    UpdateStartCruiseCaptions();
    m_nCruiseMode = 0;
    m_bRunning = false;
    // The phase to follow zero flow is set to idle before idle is entered, so no later step
    // resumes a phase of the ended run.
    m_PhaseAfterZeroFlow = RunPhase::Idle;
    EnterPhase(RunPhase::Idle);
    m_nStep = 0;
    if (cruise)
        UpdateFanCalibration(t);
    m_bCrossHairHidden = true;
    m_bShowFitCurves = m_nCompletedTests[t] > 0;
    m_nPrevRing = -1;
    m_bOnTarget = false;
    ResetHistories();
    m_Live.ClearPressures();
    SetStatus(Str::WaitingForOperatorResponse);
}

void CTestGraph1::ShowIdleStatus()
{
    // The last text of a run ("Measuring Zero Flow Pressure", ...) never stays on the idle
    // screen: it shows the device status at once, as the next device check would.
    UpdateReadings(true);
}

// --- channel labels of the zone panel ------------------------------------------------------

void CTestGraph1::UpdateChannelLabels()
{
    const int t = m_nCurrentDirection;
    // Live channel labels apply only with the zonal switch on and an automatic or semi-automatic
    // method.
    const bool live = m_Settings.zonalSwitch && (MethodLetter(t) == QLatin1Char('A') || IsSemiAutomatic());
    // Labels need every planned slot to be connected; the scan stops at the first slot that is
    // not.
    bool connected = m_pDevices && m_nGauges > 0;
    for (int j = 0; j < std::min(m_nGauges, kDeviceCount) && connected; ++j)
        connected = m_pDevices->SlotConnected(j);
    int slot = 0;
    // Zone channels start at channel 2 of slot 0, which matches the k + 2 bound below. For
    // example, with channels {4, 2} and enough zones, zone channels fall on slot 0 channels 2 and
    // 3, then on slot 1 channels 0 and 1.
    int channel = 2;
    for (int k = 0; k + 2 < std::min(m_nChannelsInUse, kLastZone); ++k) {
        const int z = ZoneOfChannel(k);
        if (!IsZone(z))
            break;
        // When the devices are not connected or labels are not live, the zone's value is cleared
        // but its stored names stay as they were.
        if (!connected || !live) {
            m_Live.zone[z].reset();
            continue;
        }
        // Once a slot's channels are used up, the next slot begins at channel 0. If that slot is
        // not planned, the check below ends the loop.
        if (m_nGaugeChannels[slot] - channel < 1) {
            ++slot;
            if (slot < m_nGauges)
                channel = 0;
        }
        if (slot >= std::min(m_nGauges, kDeviceCount))
            break;
        // A gauge channel is labelled A for channel 0 and B for any other channel; other devices
        // are labelled P with the channel number counted from 1.
        const QString label = m_pDevices->IsGauge(slot) ? (channel == 0 ? QStringLiteral("A") : QStringLiteral("B"))
                                                        : QStringLiteral("P%1").arg(channel + 1);
        if (m_pPages->ZoneActive(t, z)) {
            m_strZoneName[z] = m_Settings.zoneNames[t][z];
            m_strZoneDevice[z] = m_pDevices->DeviceLabel(slot);
            m_strZoneChannel[z] = label;
        }
        // The channel advances even for an inactive zone, so inactive zones still take up their
        // channel.
        ++channel;
    }
}

// --- idle monitoring -------------------------------------------------------------------------

void CTestGraph1::UpdateFanSliderRange(double command)
{
    // Semi-automatic runs do not use the slider range.
    if (IsSemiAutomatic())
        return;
    // The range is reset only when full scale changes, and the current command is then applied
    // again against the new range.
    if (m_dSliderMax != FullScale()) {
        m_dSliderMax = FullScale();
        SetFanSpeed(command);
    }
}

bool CTestGraph1::CreateTestWindow()
{
    // The current test's targets; the fitted curves wait for a test to fit.
    BuildTargetPressures();
    // Fitted curves are hidden when direction 0 has no completed test and direction 1 has no
    // points.
    if (m_nCompletedTests[0] == 0 && m_nPointCount[1] == 0)
        m_bShowFitCurves = false;
    if (m_Phase == RunPhase::Idle)
        RestartIdleMonitoring();
    m_bCrossHairHidden = true;
    m_Live.seconds.reset();
    // The window flag is set before the window is made and cleared again if there is no window
    // maker or making fails.
    m_bWindowExists = true;
    if (!m_pWindowMaker || !m_pWindowMaker->MakeTestWindow()) {
        m_bWindowExists = false;
        return false;
    }
    // ZonesHaveChannels is true when zonal pressures are unused or no active zone lies up to
    // LastZoneWithChannel. Only then does the auto-zero timer restart; otherwise the next monitor
    // step zeroes at once.
    if (ZonesHaveChannels())
        RestartAutoZeroTimer();
    else
        m_bAutoZeroRequest = true;
    return true;
}

void CTestGraph1::RestartIdleMonitoring()
{
    // Zeroing the count makes the next reading start fresh running means; the zone means are
    // overwritten from that count.
    m_nZoneAverageCount = 0;
    m_dLiveFanPressure = m_dLiveBuildingPressure = m_dLiveFlow = 0.0;
    RestartDisplayClock();
}

bool CTestGraph1::ZonesHaveChannels() const
{
    if (!m_pPages || !m_pPages->ZonalPressuresInUse())
        return true;
    // Any direction other than 1 is read as direction 0.
    const int t = m_nCurrentDirection == 1 ? 1 : 0;
    for (int z = kFirstZone; z <= LastZoneWithChannel(); ++z)
        if (m_pPages->ZoneActive(t, z))
            return false;
    return true;
}

bool CTestGraph1::Settling(bool needed)
{
    // A gauge that has just become ready (or was lost) settles for two seconds before it is
    // zeroed. The steps meanwhile end here: the window goes on answering, with no sleep.
    if (!needed) {
        // When settling is not needed the deadline is dropped, so the next need waits the full
        // period again.
        m_SettleEndMs = 0;
        return false;
    }
    const std::int64_t now = Clock().NowMs();
    // The first call that needs settling fixes the deadline at now plus kSettleMs; later calls
    // only compare against it.
    if (m_SettleEndMs == 0)
        m_SettleEndMs = now + kSettleMs;
    if (now < m_SettleEndMs)
        return true;
    m_SettleEndMs = 0;
    // Once the wait is over, the just-ready flag is cleared so that readiness does not cause a
    // second wait.
    m_bDevicesJustReady = false;
    return false;
}

void CTestGraph1::MonitorStep()
{
    const int t = m_nCurrentDirection;
    SetStatus(Str::IdleMonitoring);
    UpdateFanSliderRange(m_dFanCommand);
    // An end or halt request stops the fan, restarts the means and clears both flags; nothing is
    // read in that step.
    if (m_bEndRequest || m_bHaltMonitoring) {
        SetFanSpeed(0.0);
        RestartIdleMonitoring();
        m_bEndRequest = false;
        m_bHaltMonitoring = false;
        return;
    }
    m_nDirectionFlag[t] = IsDepressurization(t) ? 1 : 0;
    // A lost device asks for zeroing just as the auto-zero request does.
    const bool zeroRequested = m_bAutoZeroRequest || m_bDeviceNotConnected;
    // The wait happens only with a gauge in use, and only when the devices have just become ready
    // or a device was lost.
    if (Settling(zeroRequested && m_bHasGauge && (m_bDevicesJustReady || m_bDeviceNotConnected)))
        return;
    if (zeroRequested) {
        // If zeroing fails, both flags stay set, so the next step tries again.
        if (!AutoZeroSensors())
            return;
        m_bAutoZeroRequest = false;
        m_bDeviceNotConnected = false;
    }
    if (AutoZeroDue() && !AutoZeroSensors())
        return;
    double building = 0.0;
    double fan = 0.0;
    int failing = 0;
    if (!ReadAllChannels(&building, &fan, &failing, false)) {
        if (m_pDevices)
            m_pDevices->ClearWifiLink(0);
        m_bStopRequest = true;
        m_bReadFailed = false; // idle: the device status tells the user
        return;
    }
    m_dBuildingReading = building;
    // Without a fan calibration, C, n and the minimum fan pressure are all 0, so the flow is 0.
    const double c = m_pFanCalibration ? m_pFanCalibration->m_dSelectedC : 0.0;
    const double n = m_pFanCalibration ? m_pFanCalibration->m_dSelectedN : 0.0;
    const double minFan = m_pFanCalibration ? m_pFanCalibration->m_dSelectedMinFanPressure : 0.0;
    // The station index is clamped to the factor table. Example: C 100, n 0.5 and fan -400 give
    // 100 × 20 = 2000, then multiplied by the station's flow factor.
    const int station = std::clamp(m_nCompletedTests[t], 0, kMaxTests - 1);
    const double flow = c * std::pow(std::fabs(fan), n) * m_dFlowFactor[t][station];
    // Readings feed the running means until the display clock elapses. Then the means are shown
    // once and restarted.
    if (!DisplayClockElapsed()) {
        m_dLiveFanPressure = m_pMath->UpdateRunningMean(m_dLiveFanPressure, m_nZoneAverageCount, fan);
        m_dLiveBuildingPressure = m_pMath->UpdateRunningMean(m_dLiveBuildingPressure, m_nZoneAverageCount, building);
        m_dLiveFlow = m_pMath->UpdateRunningMean(m_dLiveFlow, m_nZoneAverageCount, flow);
        if (m_pPages->ZonalPressuresInUse())
            for (int z = kFirstZone; z <= LastZoneWithChannel(); ++z)
                if (m_pPages->ZoneActive(t, z))
                    m_dZoneLiveMean[z] =
                        m_pMath->UpdateRunningMean(m_dZoneLiveMean[z], m_nZoneAverageCount, m_dZoneReading[z]);
        ++m_nZoneAverageCount;
    } else {
        // The crosshair shows only while the mean fan pressure's magnitude exceeds the
        // calibration's minimum.
        if (std::fabs(m_dLiveFanPressure) > minFan) {
            m_dCrossHairPressure = m_dLiveBuildingPressure;
            m_dCrossHairFlow = m_dLiveFlow;
            m_bCrossHairHidden = false;
        } else {
            m_bCrossHairHidden = true;
        }
        // Idle: no baseline, and the air change rate while the building is near 50 Pa.
        ShowLiveValues(true, m_dLiveBuildingPressure, 0.0, m_dLiveFanPressure, m_dLiveFlow, true);
        RestartIdleMonitoring();
    }
    const double mean = m_dLiveBuildingPressure;
    // A wrong sign is checked against the mean, not the latest reading. With the direction flag 0,
    // a mean below -20 is wrong; with flag 1 (depressurization), a mean above +20 is.
    const bool wrongSign = m_nDirectionFlag[t] == 0 ? mean < -20.0 : mean > 20.0;
    if (std::fabs(mean) > m_Settings.highPressureLimit || wrongSign) {
        // The fan is set to zero both before and after the modal warning, and the means restart so
        // the next warning needs fresh readings.
        SetFanSpeed(0.0);
        m_Live.fanPressure = m_dLiveFanPressure;
        m_Live.buildingPressure = mean;
        const int id = wrongSign ? Str::WarnWrongSignBuildingPressure : Str::WarnMaxBuildingPressureExceeded;
        Ask(id, {}, zv::kIconStop, zv::kButtonSetOk, wrongSign ? zv::kHelpWrongSignBuildingPressure : zv::kHelpMaxBuildingPressure);
        RestartFluctuationTimer();
        SetFanSpeed(0.0);
        RestartIdleMonitoring();
    }
}

// --- environmental conditions ------------------------------------------------------------

bool CTestGraph1::EnterEnvironmentalData(bool choose, int mode, int t, int s)
{
    CEnvironmentalConditions *page = m_pEnvironment;
    if (!page || !m_pPrompts)
        return false;
    using F = CEnvironmentalConditions;
    // With choose set, the dialog picks the direction and test, so t and s are taken from the page
    // instead of the arguments.
    page->m_bSelectTest = choose;
    if (!choose) {
        page->m_nEntryMode = mode;
        // Mode 1 clears the stored conditions of that station before asking.
        if (mode == 1 && s >= 0 && s < kMaxTests)
            page->ClearEnvironmentalData(t, s);
        // Mode 2 pre-fills the pre-test fields from the entries kept by an earlier mode 1 call.
        if (mode == 2) {
            static const int kPre[4] = {F::PretestIndoorTemperature, F::PretestOutdoorTemperature,
                                        F::PretestBarometricPressure, F::PretestWindSpeed};
            for (int k = 0; k < 4; ++k)
                page->m_strField[kPre[k]] = m_strPreTestEntry[k];
        }
    } else {
        t = page->m_nDirection;
        s = page->m_nTest;
    }
    page->m_nDirection = t;
    page->m_nTest = s;
    // The lambda captures t and s by reference, so it parses the station chosen in the latest pass
    // of the dialog.
    const auto number = [&](int field) { return CNumberText::ParseDouble(page->Text(field, t, s)); };
    for (;;) {
        const bool ok = m_pPrompts->ShowEnvironmentDialog();
        AfterModalPrompt();
        // Cancelling the dialog requests a stop; an out-of-range station below returns false
        // without one.
        if (!ok) {
            m_bStopRequest = true;
            return false;
        }
        if (choose) {
            t = page->m_nDirection;
            s = page->m_nTest;
        }
        if (t < 0 || t >= kDirectionCount || s < 0 || s >= kMaxTests)
            return false;
        // Mode 2 requires the full data set; every other mode requires completeness level 1.
        const int completeMode = mode == 2 ? 2 : 1;
        if (mode == 1 && !choose) {
            // Pre-test texts are kept even when incomplete, so a later mode 2 call can pre-fill
            // them.
            m_strPreTestEntry[0] = page->m_strField[F::PretestIndoorTemperature];
            m_strPreTestEntry[1] = page->m_strField[F::PretestOutdoorTemperature];
            m_strPreTestEntry[2] = page->m_strField[F::PretestBarometricPressure];
            m_strPreTestEntry[3] = page->m_strField[F::PretestWindSpeed];
            if (!page->IsDataComplete(1)) {
                Ask(0, QStringLiteral("All Pre-Test Environmental Data must be entered."), zv::kIconCaution, zv::kButtonSetOk,
                    zv::kNoHelpTopic);
            } else {
                // Values are stored only when complete; barometric pressure is scaled by 100 here,
                // as in the other branch.
                m_dIndoorTempPre[t][s] = number(F::PretestIndoorTemperature);
                m_dOutdoorTempPre[t][s] = number(F::PretestOutdoorTemperature);
                m_dBaroPressurePre[t][s] = number(F::PretestBarometricPressure) * 100.0;
                m_dWindSpeedPre[t][s] = number(F::PretestWindSpeed);
            }
        } else {
            // In this branch all eight values are stored before the completeness check, so
            // incomplete entries are kept and only trigger the warning.
            SetStationEnvironment(t, s,
                                  {number(F::PretestIndoorTemperature), number(F::PosttestIndoorTemperature),
                                   number(F::PretestOutdoorTemperature), number(F::PosttestOutdoorTemperature),
                                   number(F::PretestBarometricPressure) * 100.0,
                                   number(F::PosttestBarometricPressure) * 100.0, number(F::PretestWindSpeed),
                                   number(F::PosttestWindSpeed)});
            if (!page->IsDataComplete(completeMode))
                Ask(0, QStringLiteral("All Environmental Data must be entered."), zv::kIconCaution, zv::kButtonSetOk,
                    zv::kNoHelpTopic);
        }
        // An incomplete entry shows the dialog again; only completeness or cancellation leaves the
        // loop.
        if (page->IsDataComplete(completeMode)) {
            // Conditions edited afterwards change that direction's results, whichever
            // direction is the current one.
            if (choose && m_nCompletedTests[t] > 0)
                m_pPrompts->RecalculateResults(t);
            return true;
        }
    }
}

// --- zone value texts -------------------------------------------------------------------

void CTestGraph1::ShowZoneAverage(int z, const double *values)
{
    // The values array is indexed by zone number, not from its start.
    if (IsZone(z) && values)
        m_Live.zone[z] = values[z];
}

void CTestGraph1::ShowZoneValue(int z)
{
    if (!IsZone(z))
        return;
    const int t = m_nCurrentDirection == 1 ? 1 : 0;
    // An active zone shows its reading minus its zero; an inactive zone's value is cleared.
    if (m_pPages && m_pPages->ZoneActive(t, z))
        m_Live.zone[z] = m_dZoneReading[z] - m_dZoneZero[z];
    else
        m_Live.zone[z].reset();
}

void CTestGraph1::ShowZoneValues()
{
    // Only zones up to LastZoneWithChannel are refreshed; zones above it keep whatever they last
    // showed.
    for (int z = kFirstZone; z <= LastZoneWithChannel(); ++z)
        ShowZoneValue(z);
}

