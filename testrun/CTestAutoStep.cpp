// One step of an automatic or semi-automatic test or of a cruise, run on each timer tick,
// and the operator's stop.
#include <algorithm>
#include <cmath>

#include "calc/CFanCoefficients.h"
#include "platform/CMessageService.h"
#include "resources/StringIds.h"
#include "testrun/CTestGraph1.h"
#include "testrun/CTestViewServices.h"
#include "testrun/FanAdjustment.h"
#include "testrun/TestEngineCommon.h"
#include "common/CNumberText.h"

using namespace engine;

void CTestGraph1::ClearLoneZeroFlowPoint(int t)
{
    // A run that measured nothing leaves no lone opening reading behind, whatever station.
    if (m_nCruiseMode == 0 && m_nPointCount[t] == m_nStartPointCount[t] + 1)
        m_nPointCount[t] = m_nStartPointCount[t];
}

void CTestGraph1::FinishRun()
{
    const int t = m_nCurrentDirection;
    m_bCrossHairHidden = true;
    ClearLoneZeroFlowPoint(t);
    EndRunPhase();
    UpdateStartCruiseCaptions();
    m_nCruiseMode = 0;
}

void CTestGraph1::StopHandling()
{
    const int t = m_nCurrentDirection;
    const bool semi = IsSemiAutomatic();
    if (!semi) {
        m_dRememberedCommand = m_dFanCommand;
        SetFanSpeed(0.0);
        m_dFanCommand = 0.0;
    }
    if (!m_bEndRequest && !m_bEndConfirmed) {
        EndRunStoppedByStep(t);
        return;
    }
    if (m_nCruiseMode == 0) {
        StopTest(t);
        return;
    }
    StopCruise(t);
}

void CTestGraph1::EndRunStoppedByStep(int t)
{
    // A run stopped by its devices ends here; what it measured stays on the screen.
    if (m_bReadFailed && m_bRunning) {
        const QString detail = m_Settings.verboseWifiErrors && m_pDevices ? m_pDevices->LastError(0) : QString();
        OnCommunicationLost(detail, true);
    }
    m_bReadFailed = false;
    ClearLoneZeroFlowPoint(t);
    UpdateStartCruiseCaptions();
    EndRunPhase();
    m_nCruiseMode = 0;
}

void CTestGraph1::StopTest(int t)
{
    if (!ConfirmEndOfTest()) {
        ResumeTest();
        return;
    }
    bool keep = false;
    if (m_bEndRequest && m_nStep > 0)
        keep = Ask(Str::AskRetainTestData, {}, zv::kIconCaution, zv::kButtonSetYesNo, zv::kHelpRetainTestData) == zv::kIdYes;
    if (keep) {
        m_bStopRequest = false;
        EndTestSequence();
    } else {
        DiscardRun(t);
    }
    m_nStep = 0;
    FinishRun();
}

bool CTestGraph1::ConfirmEndOfTest()
{
    if (m_bEndConfirmed)
        return true;
    if (m_bSkipEndPrompt) {
        m_bSkipEndPrompt = false;
        return true;
    }
    const bool yes = AskEndOfRun(Str::AskEndTesting, zv::kHelpEndTesting) == zv::kIdYes;
    RestartFluctuationTimer();
    return yes;
}

void CTestGraph1::DiscardRun(int t)
{
    m_dFanCommand = 0.0;
    m_dSliderCommand = 0.0;
    m_dGain = 1.0;
    LeaveSampling();
    // The points of this run and its opening reading go; never below the
    // stations already completed.
    m_nPointCount[t] = std::max(m_nStartPointCount[t], m_nPointCount[t] - (m_nStep + 1));
    m_bShowFitCurves = (m_nCompletedTests[0] > 0 || m_nCompletedTests[1] > 0);
    m_nPrevRing = -1;
    m_bOnTarget = false;
    m_nHistoryIndex = m_nHistoryCount = 0;
    m_bEndConfirmed = false;
}

// The operator chose to go on: the test waits for its target again.
void CTestGraph1::ResumeTest()
{
    LeaveSampling();
    m_bOnTarget = false;
    m_bEndRequest = false;
    m_bStopRequest = false;
    RestartFluctuationTimer();
    SetFanPercent(m_Settings.fanStartPercent);
}

void CTestGraph1::StopCruise(int t)
{
    const bool yes = m_bEndConfirmed || AskEndOfRun(Str::AskEndCruising, zv::kHelpEndCruising) == zv::kIdYes;
    if (!m_bEndConfirmed)
        RestartFluctuationTimer();
    if (yes) {
        m_dFanCommand = 0.0;
        m_dSliderCommand = 0.0;
        UpdateStartCruiseCaptions();
        m_nCruiseMode = 0;
        UpdateFanCalibration(t);
        m_bShowFitCurves = m_nCompletedTests[t] > 0;
        m_bEndConfirmed = false;
        EndRunPhase();
        m_bCrossHairHidden = true;
        return;
    }
    SetFanSpeed(m_dRememberedCommand);
    m_bEndRequest = false;
    m_bStopRequest = false;
}

void CTestGraph1::StoreDataPoint()
{
    const int t = m_nCurrentDirection;
    const int n = m_nPointCount[t];
    m_dFlow[t][n] = g_MeanFlow;
    m_dBuildingPressure[t][n] = g_MeanBuildingPressure;
    if (m_pPages->ZonalPressuresInUse())
        for (int z = kFirstZone; z <= LastZoneWithChannel(); ++z)
            if (m_pPages->ZoneActive(t, z)) {
                m_dZonePressure[t][z][n] = g_ZoneMeanPressure[z];
                m_dZonePressureSD[t][z][n] = g_ZoneSdPressure[z];
            }
    m_dFanPressure[t][n] = g_MeanFanPressure;
    m_nRingCode[t][n] = m_nRing[t];
    m_dPointTarget[t][n] = m_dTargetPressure[t][std::clamp(m_nStep, 0, kMaxTargetPressures)];
    m_dFlowSD[t][n] = g_SdFlow;
    m_dBuildingPressureSD[t][n] = g_SdBuildingPressure;
}

void CTestGraph1::AutoTestStep()
{
    AutoStepContext s;
    s.t = m_nCurrentDirection;
    s.semi = IsSemiAutomatic();
    s.cruise = m_nCruiseMode != 0;
    // The operator's requests come first: a pause or a stop ends the step.
    TakeQueuedStop();
    if (m_bPauseRequest) {
        ServePauseRequest(s);
        return;
    }
    m_nDirectionFlag[s.t] = IsDepressurization(s.t) ? 1 : 0;
    if (m_bStopRequest) {
        StopHandling();
        if (!m_bRunning)
            ShowIdleStatus();
        return;
    }
    s.minFan = m_pFanCalibration ? m_pFanCalibration->m_dSelectedMinFanPressure : 0.0;
    if (m_bTakeSample && !ServeTakeSampleRequest(s))
        return;
    // Stop, Pause and Sample keep working while the step waits; the sensors are zeroed
    // again now and then during a run.
    PumpMessages();
    if (AutoZeroDue() && !AutoZeroSensors()) {
        StopStepSilently();
        return;
    }
    // One reading of every channel, checked, kept and shown.
    if (!ReadStepChannels(s) || !WatchBuildingPressure(s))
        return;
    UpdateStepZoneMeans(s);
    KeepReadingHistories(s);
    ShowLiveReading(s);
    if (!ServeOperatorKeys(s))
        return;
    PumpMessages();
    if (s.cruise) {
        HoldCruisePressure(s);
        return;
    }
    // A test: the fan is brought to the current target, then the point is collected.
    s.step = std::clamp(m_nStep, 0, kMaxTargetPressures);
    s.target = m_dTargetPressure[s.t][s.step];
    if (!m_bOnTarget) {
        if (s.semi ? !CheckOperatorAdjustment(s) : !AdjustFanAndDecide(s))
            return;
        if (!s.semi && g_NextRing != -1) {
            ChangeToDecidedRing(s.t);
            return;
        }
    }
    if (m_bOnTarget)
        CollectReading(s);
}

void CTestGraph1::StopStepSilently()
{
    m_bStopRequest = true;
    UpdateStartCruiseCaptions();
}

void CTestGraph1::ServePauseRequest(const AutoStepContext &s)
{
    SetFanSpeed(0.0);
    const int id = s.cruise ? Str::CruisePaused : Str::TestPaused;
    const int r = PauseDialog(id, zv::kHelpTestPaused, !s.cruise);
    RestartFluctuationTimer();
    if (r == 12) {
        m_bEndRequest = true;
        m_bStopRequest = true;
    } else {
        SetFanPercent(m_Settings.fanStartPercent);
    }
    m_bPauseRequest = false;
}

// The fan pressure of the previous reading decides whether a sample can be taken on this
// ring. False when the step ends here.
bool CTestGraph1::ServeTakeSampleRequest(const AutoStepContext &s)
{
    if (g_FanPressure >= s.minFan) {
        m_bOnTarget = true;
        m_nSampleCount = 0;
        m_bTakeSample = false;
        return true;
    }
    if (!s.semi && g_FanPressure < 0.2) {
        SetFanSpeed(0.0);
        SetStatus(Str::WaitingForOperatorResponse);
        Ask(Str::WarnNotDetectingFanPressure, {}, zv::kIconStop, zv::kButtonSetEndTest, zv::kHelpNoFanPressure);
        m_bEndConfirmed = true;
        m_bStopRequest = true;
        m_bTakeSample = false;
        return false;
    }
    if (!s.semi)
        SetFanSpeed(0.0);
    if (HandleFlowTooSmall()) {
        UpdateFanCalibration(s.t);
        m_bTakeSample = false;
        return true;
    }
    m_bTakeSample = false;
    EndTestSequence();
    m_bStopRequest = true;
    return false;
}

// A WiFi gauge that dropped out is reconnected once; a good reconnect keeps the run but
// waits for the target again. False when the step ends here.
bool CTestGraph1::ReadStepChannels(AutoStepContext &s)
{
    const int gauges = m_nGauges;
    if (!ReadAllChannels(&s.building, &s.fan, &s.failing, false)) {
        if (m_pDevices && m_pDevices->IsWifi(s.failing)) {
            m_nGauges = gauges;
            if (ReconnectWifiGauge(s.failing) == gauges && gauges > 0) {
                m_nGauges = gauges;
                PumpMessages();
                LeaveSampling();
                m_bOnTarget = false;
                ResumeFanAfterReconnect();
                return false;
            }
        }
        StopStepSilently();
        return false;
    }
    m_dBuildingReading = s.building;
    s.p0 = m_dZeroFlowPressure;
    s.deltaP = s.building - s.p0;
    return true;
}

// With the fan running hard, a building pressure that stays near zero means the building
// gauge is not connected. False when the step ends here.
bool CTestGraph1::WatchBuildingPressure(const AutoStepContext &s)
{
    m_dMaxAbsDeltaP = std::max(m_dMaxAbsDeltaP, std::fabs(s.deltaP));
    if (!(s.fan > 50.0 && static_cast<int>(m_dFanCommand) > 0 && m_bWarnNoBuildingPressure &&
          m_Settings.warnNoBuildingPressure))
        return true;
    if (std::fabs(s.building) < 0.3)
        ++m_nLowPressureCount;
    if (m_dMaxAbsDeltaP < 1.0 || m_nLowPressureCount > 4) {
        SetFanSpeed(0.0);
        SetStatus(Str::WaitingForOperatorResponse);
        bool turnOff = false;
        Ask(Str::WarnNotDetectingBuildingPressure, {}, zv::kIconStop, zv::kButtonSetEndTest, zv::kHelpNoBuildingPressure, &turnOff);
        if (turnOff)
            m_bWarnNoBuildingPressure = false;
        RestartFluctuationTimer();
        m_bEndConfirmed = true;
        m_bStopRequest = true;
        UpdateStartCruiseCaptions();
        return false;
    }
    if (std::fabs(s.building) >= 0.3)
        m_nLowPressureCount = 0;
    return true;
}

void CTestGraph1::UpdateStepZoneMeans(AutoStepContext &s)
{
    s.zones = m_pPages->ZonalPressuresInUse();
    if (s.zones)
        for (int z = kFirstZone; z <= LastZoneWithChannel(); ++z)
            if (m_pPages->ZoneActive(s.t, z))
                m_dZoneLiveMean[z] = m_pMath->UpdateRunningMean(m_dZoneLiveMean[z], m_nZoneAverageCount,
                                                               m_dZoneReading[z]);
    ++m_nZoneAverageCount;
}

// The last ten readings, on which the ring decision rests, and the flow of this one.
void CTestGraph1::KeepReadingHistories(AutoStepContext &s)
{
    g_DeltaPHistory[m_nHistoryIndex] = s.deltaP;
    g_FanPressureHistory[m_nHistoryIndex] = s.fan;
    g_BuildingPressureHistory[m_nHistoryIndex] = s.building;
    g_FanCommandHistory[m_nHistoryIndex] = m_dFanCommand;
    m_nHistoryIndex = (m_nHistoryIndex + 1) % kHistory;
    if (m_nHistoryCount >= kHistory) {
        g_bHistoryFull = true;
    } else {
        ++m_nHistoryCount;
        g_bHistoryFull = false;
    }
    g_MeanDeltaP = m_pMath->Mean(g_DeltaPHistory, m_nHistoryCount);
    s.c = m_pFanCalibration ? m_pFanCalibration->m_dSelectedC : 0.0;
    s.nFan = m_pFanCalibration ? m_pFanCalibration->m_dSelectedN : 0.0;
    m_dFlowReading = s.c * std::pow(std::fabs(s.fan), s.nFan);
}

// The cross-hair and the live values, every step (once a second in the semi-automatic
// method), unless the reading is too small or a point is being collected.
void CTestGraph1::ShowLiveReading(AutoStepContext &s)
{
    g_bReadingTooSmall = (m_dFlowReading < 0.1 || std::fabs(s.deltaP) < 0.1);
    const int station = std::clamp(m_nCompletedTests[s.t], 0, kMaxTests - 1);
    s.factor = m_dFlowFactor[s.t][station];
    if (g_bReadingTooSmall || m_Phase == RunPhase::Sampling)
        return;
    bool show = true;
    if (s.semi) {
        show = DisplayClockElapsed();
        if (show)
            RestartDisplayClock();
    }
    if (show) {
        m_bCrossHairHidden = false;
        m_dCrossHairPressure = s.deltaP;
        m_dCrossHairFlow = m_dFlowReading * s.factor;
        ShowLiveValues(false, s.deltaP, m_dZeroFlowPressure, s.fan, m_dFlowReading * s.factor, s.cruise);
    }
}

// Stop, Esc and the Sample key. False when the step ends here.
bool CTestGraph1::ServeOperatorKeys(const AutoStepContext &s)
{
    if (m_Phase == RunPhase::Sampling && TakeCommand({OperatorEvent::kStartStop, OperatorEvent::kCruise})) {
        m_bEndRequest = true;
        m_bStopRequest = true;
        return false;
    }
    // Esc and Enter mean what the phase offers them for (a pause or the run's end); S asks
    // for a sample where the phase offers it.
    if (CheckEscapeKey() || CheckSampleKey())
        return false;
    return true;
}

// A cruise holds one pressure: a ring the operator picked is fitted first, then the fan
// is adjusted toward the cruise target. It never samples.
void CTestGraph1::HoldCruisePressure(const AutoStepContext &s)
{
    const int t = s.t;
    if (m_nForcedRing != -1) {
        SetFanSpeed(0.0);
        if (!PromptRingChange(m_nForcedRing, m_Settings.fanCode)) {
            StopStepSilently();
            m_nForcedRing = -1;
            return;
        }
        m_nRing[t] = m_nForcedRing;
        UpdateFanCalibration(t);
        SetFanPercent(m_Settings.fanStartPercent);
        m_nForcedRing = -1;
    } else {
        m_nPrevTrend = Sign(m_dFanCommand - m_dPrevFanCommand);
    }
    m_dPrevFanCommand = m_dFanCommand;
    AdjustFanToTarget(s.fan, s.building, s.p0, m_dCruiseTarget, m_dGain * m_Settings.fanAdjust, m_nDirectionFlag[t]);
    if (m_bStopRequest)
        return;
    m_nTrend = Sign(m_dFanCommand - m_dPrevFanCommand);
    m_dGain = NextFanGain(m_dGain, m_nPrevTrend, m_nTrend, m_pDevices && !m_pDevices->IsGauge(0), true);
}

// The semi-automatic method: the operator sets the fan; the step shows the target and
// warns of a wrong sign or too high a pressure. False when the step ends here.
bool CTestGraph1::CheckOperatorAdjustment(const AutoStepContext &s)
{
    const int t = s.t;
    g_NextRing = -1;
    SetStatus(RunStatus::AdjustingFan(s.target));
    const bool limit = std::fabs(s.deltaP) > m_Settings.highPressureLimit;
    const bool buildingSign = m_nDirectionFlag[t] == 1 ? s.deltaP > 20.0 : s.deltaP < -20.0;
    const bool fanSign = s.fan < -20.0;
    if (buildingSign || fanSign) {
        const int id = fanSign ? Str::WarnWrongSignFanPressure : Str::WarnWrongSignBuildingPressure;
        const QString text = Text(id) + QStringLiteral("\r\n\r\n") + Text(Str::AskTerminateTest);
        if (Ask(id, text, zv::kIconStop, zv::kButtonSetYesNo, fanSign ? zv::kHelpWrongSignFanPressure : zv::kHelpWrongSignBuildingPressure) == zv::kIdYes) {
            m_bStopRequest = true;
            m_bEndRequest = true;
            return false;
        }
    } else if (limit) {
        const int r = PauseDialog(Str::WarnMaxBuildingPressureExceeded, zv::kHelpMaxBuildingPressure, true);
        if (r == 12) {
            m_bStopRequest = true;
            m_bEndRequest = true;
            return false;
        }
    }
    return true;
}

// The automatic method: adjust the fan toward the target, decide whether the ring must
// change or the target cannot be reached, and accept the target once the readings have
// settled on it. False when the step ends here.
bool CTestGraph1::AdjustFanAndDecide(const AutoStepContext &s)
{
    const int t = s.t;
    m_nPrevTrend = Sign(m_dFanCommand - m_dPrevFanCommand);
    m_dPrevFanCommand = m_dFanCommand;
    if (m_bPredictCommand && m_nStep > 0 && m_dTargetPressure[t][s.step - 1] > 0.0)
        PredictCommandForTarget(s);
    const int adjusted =
        AdjustFanToTarget(s.fan, s.building, s.p0, s.target, m_dGain * m_Settings.fanAdjust, m_nDirectionFlag[t]);
    if (adjusted == 2 || m_bStopRequest)
        return false;
    m_nTrend = Sign(m_dFanCommand - m_dPrevFanCommand);
    m_dGain = NextFanGain(m_dGain, m_nPrevTrend, m_nTrend, m_pDevices && !m_pDevices->IsGauge(0), false);
    g_NextRing = DecideRingChange(s.fan, s.deltaP, m_nDirectionFlag[t], m_nRing[t], s.target,
                                  m_Settings.targetTolerance, g_DeltaPHistory, g_FanCommandHistory, kHistory,
                                  g_bHistoryFull, &g_DecisionStatus, s.minFan);
    if (g_DecisionStatus > 1 && !ServeDecisionStatus(t))
        return false;
    if (FluctuationTimeout() && !ServeFluctuationTimeout())
        return false;
    if (TargetAccepted({.ringSaysSample = g_DecisionStatus == 1,
                        .gain = m_dGain,
                        .collectAtHighest = g_bCollectAtHighest,
                        .deltaP = s.deltaP,
                        .target = s.target,
                        .tolerance = m_Settings.targetTolerance})) {
        m_bOnTarget = true;
        m_nSampleCount = 0;
    }
    return true;
}

// After a point is stored, the command for the next target is scaled from the last one by
// the direction's flow exponent, so the fan starts near it.
void CTestGraph1::PredictCommandForTarget(const AutoStepContext &s)
{
    const int t = s.t;
    double e = m_dTestN[t] > 0.0 ? m_dTestN[t] : 0.65;
    e = std::clamp(e, 0.5, 1.0);
    const double scaled = m_dFanCommand * std::pow(s.target / m_dTargetPressure[t][s.step - 1], e);
    // The prediction stays within the fan's range like every other command.
    m_dFanCommand = std::clamp(scaled, 0.0, FullScale());
    m_nPrevTrend = Sign(m_dFanCommand - m_dPrevFanCommand);
    m_dPrevFanCommand = m_dFanCommand;
    SetFanSpeed(m_dFanCommand);
    m_bPredictCommand = false;
}

// A target that cannot be reached is collected at the highest pressure reached; the other
// statuses end the test. False when the step ends here.
bool CTestGraph1::ServeDecisionStatus(int t)
{
    if (g_DecisionStatus == 2) {
        const int id = m_nRing[t] == 0 ? Str::WarnCannotReachTargetOpenFan : Str::WarnCannotReachTarget;
        if (m_pPrompts)
            m_pPrompts->ShowTimedMessage(id, Text(id), 4000);
        RestartFluctuationTimer();
        g_DecisionStatus = 1;
        g_bCollectAtHighest = true;
        ResetHistories();
        return true;
    }
    ShowTerminateWarning(g_DecisionStatus);
    m_dFanCommand = 0.0;
    m_dSliderCommand = 0.0;
    if (g_DecisionStatus == 3) {
        ResetHistories();
        EndTestSequence();
        m_bStopRequest = true;
        return false;
    }
    m_bShowFitCurves = false;
    m_bStopRequest = true;
    UpdateStartCruiseCaptions();
    m_bEndConfirmed = true;
    return false;
}

// Too long without an accepted target: the operator goes on or ends the test. False when
// the step ends here.
bool CTestGraph1::ServeFluctuationTimeout()
{
    SetFanSpeed(0.0);
    m_dSliderCommand = 0.0;
    ResetHistories();
    if (g_DecisionStatus == 1)
        g_DecisionStatus = 0;
    const int r = PauseDialog(Str::WarnExcessiveFluctuation, zv::kHelpExcessiveFluctuation, true);
    RestartFluctuationTimer();
    if (r == 11) {
        SetFanPercent(m_Settings.fanStartPercent);
        return true;
    }
    m_bStopRequest = true;
    m_bEndRequest = true;
    return false;
}

// The operator fits the ring the decision chose, or ends the test there.
void CTestGraph1::ChangeToDecidedRing(int t)
{
    SetFanSpeed(0.0);
    m_nPrevRing = m_nRing[t];
    if (!PromptRingChange(g_NextRing, m_Settings.fanCode)) {
        EndTestSequence();
        m_bStopRequest = true;
        return;
    }
    RestartFluctuationTimer();
    m_nRing[t] = g_NextRing;
    UpdateFanCalibration(t);
    m_bShowFitCurves = m_nStep > 0 && (m_nCompletedTests[0] > 0 || m_nCompletedTests[1] > 0);
    ResetHistories();
    m_bCrossHairHidden = true;
    SetFanPercent(m_Settings.fanStartPercent);
    g_NextRing = -1;
}

// One reading of the point being collected; with the last one the point is stored and the
// test moves to its next target.
void CTestGraph1::CollectReading(AutoStepContext &s)
{
    if (m_nSampleCount == 0 && !StartCollection(s))
        return;
    AddReadingToPoint(s);
    if (!IsSampleCountReached(m_nSampleCount))
        return;
    CloseCollection();
    // Room for this point and the closing zero-flow reading; a full direction ends here.
    if (m_nPointCount[s.t] + 2 > kMaxPoints) {
        EndTestOnFullDirection();
        return;
    }
    StorePointAndMoveToNextTarget(s.t);
}

// The first reading of a point comes after a fresh auto-zero. False when the step ends here.
bool CTestGraph1::StartCollection(AutoStepContext &s)
{
    if (!g_bReadingTooSmall)
        m_bCrossHairHidden = true;
    m_LiveSamples.clear();
    EnterPhase(RunPhase::Sampling);
    if (!AutoZeroSensors()) {
        StopStepSilently();
        return false;
    }
    if (!ReadAllChannels(&s.building, &s.fan, &s.failing, false)) {
        StopStepSilently();
        return false;
    }
    m_dBuildingReading = s.building;
    m_dFlowReading = s.c * std::pow(std::fabs(s.fan), s.nFan);
    return true;
}

// The reading joins the running means and deviations of the point and is drawn live.
void CTestGraph1::AddReadingToPoint(const AutoStepContext &s)
{
    const int t = s.t;
    if (m_Status.kind != RunStatus::kSampling)
        SetStatus(RunStatus::Of(RunStatus::kSampling));
    g_MeanFanPressure = m_pMath->UpdateRunningMean(g_MeanFanPressure, m_nSampleCount, s.fan);
    m_pMath->RunningMeanAndDeviation(&g_MeanBuildingPressure, &g_SdBuildingPressure, m_nSampleCount, s.building);
    m_pMath->RunningMeanAndDeviation(&g_MeanFlow, &g_SdFlow, m_nSampleCount, m_dFlowReading);
    if (s.zones)
        for (int z = kFirstZone; z <= LastZoneWithChannel(); ++z)
            if (m_pPages->ZoneActive(t, z))
                m_pMath->RunningMeanAndDeviation(&g_ZoneMeanPressure[z], &g_ZoneSdPressure[z], m_nSampleCount,
                                                 m_dZoneReading[z]);
    if (!g_bReadingTooSmall) {
        m_dSampleFlow = s.factor * m_dFlowReading;
        m_LiveSamples.push_back({s.building - s.p0, m_dSampleFlow});
        if (DisplayClockElapsed()) {
            ShowLiveValues(false, s.building - s.p0, s.p0, s.fan, m_dSampleFlow, false);
            RestartDisplayClock();
        }
    }
    ++m_nSampleCount;
    m_Live.samples = m_nSampleCount;
}

// Enough readings: the collection ends and the wait for the next target starts afresh.
void CTestGraph1::CloseCollection()
{
    if (m_pPrompts)
        m_pPrompts->CheckAdjustedPressureLimit(std::fabs(g_MeanDeltaP));
    else
        TestViewServices::CheckAdjustedPressureLimit(std::fabs(g_MeanDeltaP), m_Settings.fanCode);
    RestartFluctuationTimer();
    LeaveSampling();
    ResetHistories();
    m_bCrossHairHidden = true;
}

void CTestGraph1::EndTestOnFullDirection()
{
    Ask(0,
        QStringLiteral("A test direction holds at most %1 readings.\r\n\r\nThe test ends here with its "
                       "ending zero flow pressure; the readings of this target are not kept.")
            .arg(kMaxPoints),
        zv::kIconStop, zv::kButtonSetOk, zv::kNoHelpTopic);
    m_bOnTarget = false;
    EndTestSequence();
    m_bStopRequest = true;
}

// A target of 0 (or the end of the list) ends the test.
void CTestGraph1::StorePointAndMoveToNextTarget(int t)
{
    StoreDataPoint();
    ++m_nStep;
    ++m_nPointCount[t];
    m_bOnTarget = false;
    if (g_bCollectAtHighest) {
        m_nHistoryCount = std::max(m_nHistoryCount - 1, 0);
        g_bHistoryFull = false;
        g_bCollectAtHighest = false;
    }
    if (m_nStep >= kMaxTargetPressures || m_dTargetPressure[t][m_nStep] == 0.0) {
        EndTestSequence();
        m_bStopRequest = true;
        return;
    }
    if (!m_pDevices || m_pDevices->IsGauge(0))
        m_bPredictCommand = true;
}
