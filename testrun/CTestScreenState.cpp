/*
 * Keeps the test graph's run phase and gathers its state into a TestRunSnapshot that the screen
 * reads, so the screen draws from one copy. EnterRunPhase, EndRunPhase and LeaveSampling move the
 * phase, and NoteDeviceFacts caches what the devices report so the snapshot can judge whether
 * devices are live without querying them. ShowLiveValues fills the live readings that MakeSnapshot
 * copies out. The TestScreenState and TestScreenTexts functions turn the fan code, key presses and
 * a snapshot's values into ring numbers and display strings.
 */
#include "testrun/CTestScreenState.h"

#include <algorithm>
#include <cmath>

#include "calc/CFanCoefficients.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"
#include "testinfo/CEquipmentInfo.h"
#include "testrun/CDevicesWithoutRunLock.h"
#include "testrun/CTestGraph1.h"
#include "testrun/DeviceLabel.h"
#include "testrun/TestEngineCommon.h"
#include "common/CNumberText.h"

void CTestGraph1::SetStatusText(int stringId, const QString &text)
{
    // A string id of 0 means the free text is shown instead.
    SetStatus(stringId ? RunStatus::String(stringId) : RunStatus::Text(text));
}

RunPhase CTestGraph1::Phase() const
{
    return m_Phase;
}

void CTestGraph1::EnterRunPhase()
{
    m_bRunning = true;
    // A nonzero cruise mode starts in Cruising, and zero starts in Adjusting.
    EnterPhase(m_nCruiseMode != 0 ? RunPhase::Cruising : RunPhase::Adjusting);
}

void CTestGraph1::EndRunPhase()
{
    m_bRunning = false;
    // A run that ends during zero flow does not interrupt it; Idle is stored as the phase that
    // follows zero flow.
    if (m_Phase == RunPhase::ZeroFlow)
        m_PhaseAfterZeroFlow = RunPhase::Idle;
    else
        EnterPhase(RunPhase::Idle);
}

void CTestGraph1::LeaveSampling()
{
    // Only Sampling falls back to Adjusting; every other phase is left as it is.
    if (m_Phase == RunPhase::Sampling)
        EnterPhase(RunPhase::Adjusting);
}

void CTestGraph1::NoteDeviceFacts()
{
    // With no devices, the primary is taken to be a gauge, which selects kGaugeFullScale for the
    // slider at MakeSnapshot.
    m_DeviceFacts.primaryGauge = !m_pDevices || m_pDevices->IsGauge(0);
    m_DeviceFacts.any = m_pDevices != nullptr;
    for (int j = 0; j < kEngineSlots; ++j)
        m_DeviceFacts.slotReady[j] = m_pDevices && (!(m_pDevices->AutoSelect() || m_pDevices->SlotConfigured(j)) ||
                                                    m_pDevices->SlotConnected(j));
}

TestRunSnapshot CTestGraph1::MakeSnapshot() const
{
    TestRunSnapshot s;
    s.phase = Phase();
    s.run = m_nRunNumber;
    s.cruiseMode = m_nCruiseMode;
    s.direction = m_nCurrentDirection == 1 ? 1 : 0;
    s.fanCode = m_Settings.fanCode;
    for (int t = 0; t < kDirectionCount; ++t) {
        s.pointCount[t] = m_nPointCount[t];
        s.completedTests[t] = m_nCompletedTests[t];
        s.ring[t] = m_nRing[t];
    }
    s.step = m_nStep;
    s.gauges = m_nGauges;
    // RequiredDevicesConnected(), from what the devices last said.
    s.devicesLive = !m_bOffLine && m_nGauges > 0 && m_DeviceFacts.any;
    // The loop stops at the first slot that is not ready. For example, with 3 gauges and slot 1
    // not ready, devicesLive becomes false at j = 1.
    for (int j = 0; j < std::min(m_nGauges, kEngineSlots) && s.devicesLive; ++j)
        s.devicesLive = m_DeviceFacts.slotReady[j];
    s.fanCommand = m_dFanCommand;
    s.sliderCommand = m_dSliderCommand;
    // A positive stored slider maximum wins; otherwise the full scale depends on whether the
    // primary device is a gauge or a box.
    s.sliderMax = m_dSliderMax > 0.0 ? m_dSliderMax : m_DeviceFacts.primaryGauge ? engine::kGaugeFullScale : engine::kBoxFullScale;
    s.status = m_Status;
    // One state: the captions, the buttons and the phase all follow the phase.
    const bool busy = s.phase != RunPhase::Idle;
    s.startCaptionId = busy && m_nCruiseMode == 0 ? Str::StopTest : Str::StartTest;
    s.cruiseCaptionId = busy && m_nCruiseMode != 0 ? Str::StopCruise : Str::Cruise;
    const RunOffers offers = Offers();
    s.buttons = offers.buttons;
    s.ringListOffered = offers.ringPick;
    s.sliderOffered = offers.sliderMoves;
    s.live = m_Live;
    s.revision = m_nScreenRevision;
    s.judgedSeq = JudgedThrough();
    ScreenGraphState &graph = s.graph;
    graph.currentDirection = s.direction;
    const QChar method = MethodLetter(s.direction);
    // Both the auto method 'A' and the semi-auto method 'S' count as automatic.
    graph.automaticMethod = method == QLatin1Char('A') || method == QLatin1Char('S');
    // This is -1 while no run is under way.
    graph.runningDirection = m_bRunning ? s.direction : -1;
    graph.stepUnderWay = m_bRunning && m_nStep > 0 && m_nCruiseMode == 0;
    graph.runStartPoint = m_nRunStartPoints;
    graph.showFitCurves = m_bShowFitCurves;
    graph.cruising = m_bRunning && m_nCruiseMode != 0;
    graph.cruiseTarget = m_dCruiseTarget;
    for (int t = 0; t < kDirectionCount; ++t) {
        graph.keptFlowMin[t] = m_dAxisFlowMin[t];
        graph.keptFlowMax[t] = m_dAxisFlowMax[t];
    }
    s.crossHairShown = !m_bCrossHairHidden;
    s.crossHairPressure = m_dCrossHairPressure;
    s.crossHairFlow = m_dCrossHairFlow;
    // Live samples are copied only while sampling; in other phases the snapshot keeps its default.
    if (m_Phase == RunPhase::Sampling)
        s.liveSamples = m_LiveSamples;
    for (int z = kFirstZone; z <= kLastZone; ++z) {
        s.zoneName[z] = m_strZoneName[z];
        s.zoneDevice[z] = m_strZoneDevice[z];
        s.zoneChannel[z] = m_strZoneChannel[z];
    }
    // The badge slot is -1 unless the badge is shown and the slot is within the engine's slots.
    s.batteryBadgeSlot = m_bBatteryBadgeShown && m_nBatteryBadgeSlot >= 0 && m_nBatteryBadgeSlot < kEngineSlots
                             ? m_nBatteryBadgeSlot
                             : -1;
    s.channelsInUse = m_nChannelsInUse;
    s.deviceCheck = m_Cadence.m_bDeviceCheckBusy;
    s.deviceChecksDone = m_Cadence.m_nDeviceChecksDone;
    // Without the lock-free device object, the wait fields keep their defaults.
    if (const CDevicesWithoutRunLock *devices = m_pDevicesWithoutLock.get()) {
        s.deviceWait = devices->Waiting();
        s.deviceWaits = devices->Waits();
    }
    return s;
}

void CTestGraph1::ShowLiveValues(bool noBaseline, double buildingPressure, double baseline, double fanPressure,
                                 double flow, bool airChange)
{
    const int t = m_nCurrentDirection == 1 ? 1 : 0;
    const double minFan = m_pFanCalibration ? m_pFanCalibration->m_dSelectedMinFanPressure : 0.0;
    // Flow is shown only above the selected minimum fan pressure. For example, with a minimum of
    // 10 Pa, a fan pressure of -8 Pa sets flowLow; with no calibration, the minimum is 0.
    const bool flowShown = std::fabs(fanPressure) > minFan;
    m_Live.flow = flow;
    m_Live.flowLow = !flowShown;
    if (airChange)
        UpdateAirChangeRate(buildingPressure, flow, m_dTestN[t], flowShown);
    m_Live.fanPressure = fanPressure;
    m_Live.buildingPressure = buildingPressure;
    if (noBaseline)
        m_Live.baseline.reset();
    else
        m_Live.baseline = baseline;
    if (m_pPages && m_pPages->ZonalPressuresInUse())
        ShowZoneValues();
    // The live zone means start again with the next reading.
    m_nZoneAverageCount = 0;
}

bool CTestGraph1::ZoneChannelsSufficient() const
{
    if (!m_pPages)
        return true;
    const int t = m_nCurrentDirection == 1 ? 1 : 0;
    int zones = 0;
    for (int z = kFirstZone; z <= kLastZone; ++z)
        zones += m_pPages->ZoneActive(t, z) ? 1 : 0;
    // Two channels are set aside before zones are counted. For example, with 4 channels in use, 2
    // active zones pass, but 3 fail.
    return m_nChannelsInUse - 2 >= zones;
}

namespace TestScreenState {

QString WindowTitle(QChar method)
{
    if (method == QLatin1Char('A'))
        return QStringLiteral("Test Graph (Auto Method)");
    if (method == QLatin1Char('S'))
        return QStringLiteral("Test Graph (Semi-Auto Method)");
    // Any method letter other than 'A' or 'S' gets the manual title.
    return QStringLiteral("Test Graph (Manual Method)");
}

QString DirectionText(QChar testMode)
{
    // Only 'D' is depressurization; every other mode letter reads as pressurization.
    return testMode == QLatin1Char('D') ? QStringLiteral("Depressurization") : QStringLiteral("Pressurization");
}

QString FanTypeText(QChar fanCode)
{
    return CEquipmentInfo::FanModelText(CEquipmentInfo::FanIndexFromCode(fanCode));
}

int RingForKey(QChar key, QChar fanCode)
{
    const QChar k = key.toUpper();
    // '0' or 'O', in either case, picks ring 0 for every fan.
    if (k == QLatin1Char('0') || k == QLatin1Char('O'))
        return 0;
    const bool blower = fanCode == QLatin1Char('3') || fanCode == QLatin1Char('5') || fanCode == QLatin1Char('4');
    if (blower)
        return k >= QLatin1Char('A') && k <= QLatin1Char('E') ? k.unicode() - 'A' + 1 : -1;
    // A duct fan has only the rings it is made with (Sorvane A has no ring 4).
    if (k >= QLatin1Char('1') && k <= QLatin1Char('4')) {
        const int ring = k.unicode() - '0';
        return ring <= LargestRing(fanCode) ? ring : -1;
    }
    return -1;
}

int LargestRing(QChar fanCode)
{
    // The blower codes reach ring 5, matching the letters A to E in RingForKey; 'B' reaches 4, and
    // every other code reaches 3.
    switch (fanCode.unicode()) {
    case '3':
    case '4':
    case '5':
        return 5;
    case 'B':
        return 4;
    default:
        return 3;
    }
}

} // namespace TestScreenState

namespace TestScreenTexts {

QString Flow(const TestRunSnapshot &run)
{
    // A low flow shows the Low text even when a value is present; no value at all gives an empty
    // text.
    if (run.live.flowLow)
        return CStringTable::Get(Str::Low);
    if (!run.live.flow)
        return {};
    // A duct fan on its smallest ring measures flows below ten: one decimal.
    const bool fine = run.fanCode == QLatin1Char('B') && run.ring[run.direction == 1 ? 1 : 0] == 4;
    // The ring is the current direction's, and trimming removes the padding of the fixed width, so
    // 42 prints as "42".
    return CNumberText::Format(fine ? "%4.1f" : "%4.0f", *run.live.flow).trimmed();
}

QString Pressure(const std::optional<double> &pa)
{
    return pa ? CNumberText::Format("%3.1f", *pa).trimmed() : QString();
}

QString AirChangeRate(const std::optional<double> &rate)
{
    return rate ? CNumberText::Format("%3.2f", *rate).trimmed() : QString();
}

QString ZoneValue(const TestRunSnapshot &run, int z)
{
    if (!IsZone(z) || !run.live.zone[z])
        return {};
    return CNumberText::Format("%3.1f", *run.live.zone[z]);
}

QString ZoneChannelText(const TestRunSnapshot &run, int z)
{
    if (!IsZone(z) || run.zoneDevice[z].isEmpty())
        return {};
    // For example, device "A" with channel "2" reads "A Ch 2".
    return QStringLiteral("%1 Ch %2").arg(run.zoneDevice[z], run.zoneChannel[z]);
}

QString Count(const std::optional<int> &count)
{
    return count ? QString::number(*count) : QString();
}

QString Status(const RunStatus &status)
{
    switch (status.kind) {
    case RunStatus::kNone:
        return {};
    case RunStatus::kString:
        return CStringTable::Get(status.stringId);
    case RunStatus::kAdjustingFan:
        // The table text's "%3.1f" placeholder is replaced with the target at one decimal, so a
        // target of 50 reads 50.0.
        return CStringTable::Get(Str::AdjustingFanForTarget)
            .replace(QStringLiteral("%3.1f"), CNumberText::Format("%0.1f", status.target));
    case RunStatus::kSampling:
        return QStringLiteral("Sampling Data");
    case RunStatus::kAutoZeroing:
        return QStringLiteral("Auto Zeroing Pressure Sensors");
    case RunStatus::kReconnecting:
        return QStringLiteral("Lost Connection - Attempting Reconnect");
    case RunStatus::kDeviceNotConnected:
        return GetDeviceLabel(status.slot) + QLatin1Char(' ') + CStringTable::Get(Str::IsNotConnected);
    case RunStatus::kDeviceOverRange:
        return GetDeviceLabel(status.slot) + QStringLiteral(" IS OVER RANGE");
    case RunStatus::kText:
        return status.text;
    }
    // This is reached only for a status kind outside the cases above.
    return {};
}

QString Caption(int stringId)
{
    // An id of 0 gives no caption.
    return stringId ? CStringTable::Get(stringId) : QString();
}

QString BatteryBadge(int slot)
{
    // A negative slot, as MakeSnapshot sets when no badge is shown, gives an empty text.
    return slot < 0 ? QString() : QStringLiteral("%1 DAB battery voltage is low").arg(GetDeviceLabel(slot));
}

} // namespace TestScreenTexts
