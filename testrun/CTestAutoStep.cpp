// One step of an automatic or semi-automatic test or of a cruise, run on each timer tick,
// and the operator's stop.
#include <algorithm>
#include <cmath>

#include "calc/CFanCalibrationDialog.h"
#include "platform/CMessageService.h"
#include "resources/StringIds.h"
#include "testrun/CTestGraph1.h"
#include "testrun/CTestViewServices.h"
#include "testrun/TestEngineCommon.h"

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
    m_bCrossHairHidden = 1;
    ClearLoneZeroFlowPoint(t);
    m_bRunning = 0;
    UpdateStartCruiseCaptions();
    m_nCruiseMode = 0;
}

void CTestGraph1::StopHandling()
{
    const int t = m_nCurrentDirection;
    const bool semi = IsSemiAutomatic();
    m_strCompletedTests = QString::number(m_nCompletedTests[0] + m_nCompletedTests[1]);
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
        OnCommunicationLost(detail, 1);
    }
    m_bReadFailed = 0;
    ClearLoneZeroFlowPoint(t);
    UpdateStartCruiseCaptions();
    m_bRunning = 0;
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
        keep = Ask(Str::AskRetainTestData, {}, zv::kIconCaution, 4, 133) == zv::kIdYes;
    if (keep) {
        m_bStopRequest = 0;
        EndTestSequence();
        m_strCompletedTests = QString::number(m_nCompletedTests[0] + m_nCompletedTests[1]);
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
        m_bSkipEndPrompt = 0;
        return true;
    }
    const bool yes = Ask(Str::AskEndTesting, {}, zv::kIconCaution, 4, 126) == zv::kIdYes;
    RestartFluctuationTimer();
    return yes;
}

void CTestGraph1::DiscardRun(int t)
{
    m_dFanCommand = 0.0;
    m_dSliderCommand = 0.0;
    m_dGain = 1.0;
    m_bSampling = 0;
    // The points of this run and its opening reading go; never below the
    // stations already completed.
    m_nPointCount[t] = std::max(m_nStartPointCount[t], m_nPointCount[t] - (m_nStep + 1));
    m_bShowFitCurves = (m_nCompletedTests[0] > 0 || m_nCompletedTests[1] > 0) ? 1 : 0;
    m_nPrevRing = -1;
    m_bOnTarget = 0;
    m_nHistoryIndex = m_nHistoryCount = 0;
    m_bEndConfirmed = 0;
}

// The operator chose to go on: the test waits for its target again.
void CTestGraph1::ResumeTest()
{
    m_bSampling = 0;
    m_bOnTarget = 0;
    m_strStartCaption = Text(Str::StopTest);
    m_bEndRequest = 0;
    m_bStopRequest = 0;
    RestartFluctuationTimer();
    SetFanPercent(m_Settings.fanStartPercent);
}

void CTestGraph1::StopCruise(int t)
{
    const bool yes = m_bEndConfirmed || Ask(Str::AskEndCruising, {}, zv::kIconCaution, 4, 127) == zv::kIdYes;
    if (!m_bEndConfirmed)
        RestartFluctuationTimer();
    if (yes) {
        m_dFanCommand = 0.0;
        m_dSliderCommand = 0.0;
        UpdateStartCruiseCaptions();
        m_nCruiseMode = 0;
        UpdateFanCalibration(t);
        m_bShowFitCurves = m_nCompletedTests[t] > 0 ? 1 : 0;
        m_bEndConfirmed = 0;
        m_bRunning = 0;
        m_bCrossHairHidden = 1;
        return;
    }
    SetFanSpeed(m_dRememberedCommand);
    m_bEndRequest = 0;
    m_bStopRequest = 0;
}

void CTestGraph1::StoreDataPoint()
{
    const int t = m_nCurrentDirection;
    const int n = m_nPointCount[t];
    m_dFlow[t][n] = g_MeanFlow;
    m_dBuildingPressure[t][n] = g_MeanBuildingPressure;
    if (m_pPages->ZonalPressuresInUse())
        for (int z = 3; z <= std::min(m_nChannelsInUse, 8); ++z)
            if (m_pPages->ZoneActive(t, z)) {
                m_dZonePressure[t][z - 3][n] = g_ZoneMeanPressure[z];
                m_dZonePressureSD[t][z - 3][n] = g_ZoneSdPressure[z];
            }
    m_dFanPressure[t][n] = g_MeanFanPressure;
    m_nRingCode[t][n] = m_nRing[t];
    m_dPointTarget[t][n] = m_dTargetPressure[t][std::clamp(m_nStep, 0, kMaxTargetPressures)];
    m_dFlowSD[t][n] = g_SdFlow;
    m_dBuildingPressureSD[t][n] = g_SdBuildingPressure;
}

void CTestGraph1::AutoTestStep()
{
    const int t = m_nCurrentDirection;
    const bool semi = IsSemiAutomatic();
    const bool cruise = m_nCruiseMode != 0;
    // 1. Pause.
    if (m_bPauseRequest) {
        SetFanSpeed(0.0);
        const int id = cruise ? Str::CruisePaused : Str::TestPaused;
        const int r = PauseDialog(id, 136, !cruise);
        RestartFluctuationTimer();
        if (r == 12) {
            m_bEndRequest = 1;
            m_bStopRequest = 1;
        } else {
            SetFanPercent(m_Settings.fanStartPercent);
        }
        m_bPauseRequest = 0;
        return;
    }
    // 2.
    m_nDirectionFlag[t] = IsDepressurization(t) ? 1 : 0;
    // 3. Stop.
    if (m_bStopRequest) {
        StopHandling();
        if (!m_bRunning)
            ShowIdleStatus();
        return;
    }
    // 5. Take-sample request.
    const double minFan = m_pFanCalibration ? m_pFanCalibration->m_dSelectedMinFanPressure : 0.0;
    if (m_bTakeSample) {
        if (g_FanPressure >= minFan) {
            m_bOnTarget = 1;
            m_nSampleCount = 0;
            m_bTakeSample = 0;
            m_bSampleEnabled = 0;
            m_bPauseEnabled = 0;
        } else if (!semi && g_FanPressure < 0.2) {
            SetFanSpeed(0.0);
            SetStatus(Text(Str::WaitingForOperatorResponse));
            Ask(Str::WarnNotDetectingFanPressure, {}, zv::kIconStop, zv::kButtonSetEndTest, 117);
            m_bEndConfirmed = 1;
            m_bStopRequest = 1;
            m_bTakeSample = 0;
            return;
        } else {
            if (!semi)
                SetFanSpeed(0.0);
            if (HandleFlowTooSmall()) {
                UpdateFanCalibration(t);
                m_bTakeSample = 0;
            } else {
                m_bTakeSample = 0;
                EndTestSequence();
                m_bStopRequest = 1;
                return;
            }
        }
    }
    // 6, 7.
    PumpMessages();
    if (AutoZeroDue() && !AutoZeroSensors()) {
        m_bStopRequest = 1;
        UpdateStartCruiseCaptions();
        return;
    }
    // 8. Reading.
    const int gauges = m_nGauges;
    double building = 0.0;
    double fan = 0.0;
    int failing = 0;
    if (!ReadAllChannels(&building, &fan, &failing, 0)) {
        if (m_pDevices && m_pDevices->IsWifi(failing)) {
            m_nGauges = gauges;
            if (ReconnectWifiGauge(failing) == gauges && gauges > 0) {
                m_nGauges = gauges;
                PumpMessages();
                m_bSampling = 0;
                m_bOnTarget = 0;
                Clock().Delay(500);
                SetFanSpeed(m_dFanCommand);
                ResetHistories();
                m_bStopRequest = 0;
                RestartFluctuationTimer();
                return;
            }
        }
        m_bStopRequest = 1;
        UpdateStartCruiseCaptions();
        return;
    }
    m_dBuildingReading = building;
    const double p0 = m_dZeroFlowPressure;
    const double deltaP = building - p0;
    // 9, 10.
    m_dMaxAbsDeltaP = std::max(m_dMaxAbsDeltaP, std::fabs(deltaP));
    if (fan > 50.0 && static_cast<int>(m_dFanCommand) > 0 && m_bWarnNoBuildingPressure &&
        m_Settings.warnNoBuildingPressure) {
        if (std::fabs(building) < 0.3)
            ++m_nLowPressureCount;
        if (m_dMaxAbsDeltaP < 1.0 || m_nLowPressureCount > 4) {
            SetFanSpeed(0.0);
            SetStatus(Text(Str::WaitingForOperatorResponse));
            bool turnOff = false;
            Ask(Str::WarnNotDetectingBuildingPressure, {}, zv::kIconStop, zv::kButtonSetEndTest, 131, &turnOff);
            if (turnOff)
                m_bWarnNoBuildingPressure = 0;
            RestartFluctuationTimer();
            m_bEndConfirmed = 1;
            m_bStopRequest = 1;
            UpdateStartCruiseCaptions();
            return;
        }
        if (std::fabs(building) >= 0.3)
            m_nLowPressureCount = 0;
    }
    // 11.
    const bool zones = m_pPages->ZonalPressuresInUse();
    if (zones)
        for (int z = 3; z <= std::min(m_nChannelsInUse, 8); ++z)
            if (m_pPages->ZoneActive(t, z))
                m_dZoneLiveMean[z] = m_pMath->UpdateRunningMean(m_dZoneLiveMean[z], m_nZoneAverageCount,
                                                               m_dZoneReading[z]);
    ++m_nZoneAverageCount;
    // 12. Histories.
    g_DeltaPHistory[m_nHistoryIndex] = deltaP;
    g_FanPressureHistory[m_nHistoryIndex] = fan;
    g_BuildingPressureHistory[m_nHistoryIndex] = building;
    g_FanCommandHistory[m_nHistoryIndex] = m_dFanCommand;
    m_nHistoryIndex = (m_nHistoryIndex + 1) % kHistory;
    if (m_nHistoryCount >= kHistory) {
        g_bHistoryFull = 1;
    } else {
        ++m_nHistoryCount;
        g_bHistoryFull = 0;
    }
    g_MeanDeltaP = m_pMath->Mean(g_DeltaPHistory, m_nHistoryCount);
    const double c = m_pFanCalibration ? m_pFanCalibration->m_dSelectedC : 0.0;
    const double nFan = m_pFanCalibration ? m_pFanCalibration->m_dSelectedN : 0.0;
    m_dFlowReading = c * std::pow(std::fabs(fan), nFan);
    // 13, 14.
    g_bReadingTooSmall = (m_dFlowReading < 0.1 || std::fabs(deltaP) < 0.1) ? 1 : 0;
    const int station = std::clamp(m_nCompletedTests[t], 0, kMaxTests - 1);
    const double factor = m_dFlowFactor[t][station];
    if (!g_bReadingTooSmall && !m_bSampling) {
        bool show = true;
        if (semi) {
            show = DisplayClockElapsed();
            if (show)
                RestartDisplayClock();
        }
        if (show) {
            m_bCrossHairHidden = 0;
            m_dCrossHairPressure = deltaP;
            m_dCrossHairFlow = m_dFlowReading * factor;
            ShowLiveValues(0, deltaP, m_dZeroFlowPressure, fan, m_dFlowReading * factor, cruise ? 1 : 0);
        }
    }
    // 15-17.
    if (m_bSampling && m_Input.TakeFirst(OperatorEvent::kStartStop, OperatorEvent::kStartStop, nullptr)) {
        m_bEndRequest = 1;
        m_bStopRequest = 1;
        return;
    }
    if ((m_bSampling || (semi && !m_bOnTarget)) && CheckEscapeKey()) {
        m_bStopRequest = 1;
        m_bEndRequest = 1;
        return;
    }
    if (!cruise && semi && !m_bAutoZeroing && !m_bOnTarget && CheckSampleKey()) {
        m_bTakeSample = 1;
        return;
    }
    // 18.
    PumpMessages();
    // 23. Cruise.
    if (cruise) {
        if (m_nForcedRing != -1) {
            SetFanSpeed(0.0);
            if (!PromptRingChange(m_nForcedRing, m_Settings.fanCode)) {
                m_bStopRequest = 1;
                UpdateStartCruiseCaptions();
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
        AdjustFanToTarget(fan, building, p0, m_dCruiseTarget, m_dGain * m_Settings.fanAdjust, m_nDirectionFlag[t]);
        if (m_bStopRequest)
            return;
        m_nTrend = Sign(m_dFanCommand - m_dPrevFanCommand);
        m_dGain = m_nTrend == m_nPrevTrend ? std::min(m_dGain * 1.2, 20.0) : 1.0;
        return;
    }
    const int step = std::clamp(m_nStep, 0, kMaxTargetPressures);
    const double target = m_dTargetPressure[t][step];
    // 20. Adjusting.
    if (!m_bOnTarget) {
        if (semi) {
            g_NextRing = -1;
            SetStatus(Text(Str::AdjustingFanForTarget).replace(QStringLiteral("%3.1f"), QString::number(target, 'f', 1)));
            const bool limit = std::fabs(deltaP) > m_Settings.highPressureLimit;
            const bool buildingSign = m_nDirectionFlag[t] == 1 ? deltaP > 20.0 : deltaP < -20.0;
            const bool fanSign = fan < -20.0;
            if (buildingSign || fanSign) {
                const int id = fanSign ? Str::WarnWrongSignFanPressure : Str::WarnWrongSignBuildingPressure;
                const QString text = Text(id) + QStringLiteral("\r\n\r\n") + Text(Str::AskTerminateTest);
                if (Ask(id, text, zv::kIconStop, 4, fanSign ? 116 : 113) == zv::kIdYes) {
                    m_bStopRequest = 1;
                    m_bEndRequest = 1;
                    return;
                }
            } else if (limit) {
                const int r = PauseDialog(Str::WarnMaxBuildingPressureExceeded, 130, true);
                if (r == 12) {
                    m_bStopRequest = 1;
                    m_bEndRequest = 1;
                    return;
                }
            }
        } else {
            m_nPrevTrend = Sign(m_dFanCommand - m_dPrevFanCommand);
            m_dPrevFanCommand = m_dFanCommand;
            if (m_bPredictCommand && m_nStep > 0 && m_dTargetPressure[t][step - 1] > 0.0) {
                double e = m_dTestN[t] > 0.0 ? m_dTestN[t] : 0.65;
                e = std::clamp(e, 0.5, 1.0);
                const double scaled = m_dFanCommand * std::pow(target / m_dTargetPressure[t][step - 1], e);
                // The prediction stays within the fan's range like every other command.
                m_dFanCommand = std::clamp(scaled, 0.0, FullScale());
                m_nPrevTrend = Sign(m_dFanCommand - m_dPrevFanCommand);
                m_dPrevFanCommand = m_dFanCommand;
                SetFanSpeed(m_dFanCommand);
                m_bPredictCommand = 0;
            }
            const int adjusted = AdjustFanToTarget(fan, building, p0, target, m_dGain * m_Settings.fanAdjust,
                                                   m_nDirectionFlag[t]);
            if (adjusted == 2 || m_bStopRequest)
                return;
            m_nTrend = Sign(m_dFanCommand - m_dPrevFanCommand);
            if (m_nTrend == m_nPrevTrend)
                m_dGain = std::min(m_dGain * 1.2, m_pDevices && !m_pDevices->IsGauge(0) ? 20.0 : 80.0);
            else
                m_dGain = 1.0;
            g_NextRing = DecideRingChange(fan, deltaP, m_nDirectionFlag[t], m_nRing[t], target,
                                          m_Settings.targetTolerance, g_DeltaPHistory, g_FanCommandHistory, kHistory,
                                          g_bHistoryFull, &g_DecisionStatus, minFan);
            if (g_DecisionStatus > 1) {
                if (g_DecisionStatus == 2) {
                    const int id = m_nRing[t] == 0 ? Str::WarnCannotReachTargetOpenFan : Str::WarnCannotReachTarget;
                    if (m_pPrompts)
                        m_pPrompts->ShowTimedMessage(id, Text(id), 4000);
                    RestartFluctuationTimer();
                    g_DecisionStatus = 1;
                    g_bCollectAtHighest = 1;
                    ResetHistories();
                } else {
                    ShowTerminateWarning(g_DecisionStatus);
                    m_dFanCommand = 0.0;
                    m_dSliderCommand = 0.0;
                    if (g_DecisionStatus == 3) {
                        ResetHistories();
                        EndTestSequence();
                        m_bStopRequest = 1;
                        return;
                    }
                    m_bShowFitCurves = 0;
                    m_bStopRequest = 1;
                    UpdateStartCruiseCaptions();
                    m_bEndConfirmed = 1;
                    return;
                }
            }
            if (FluctuationTimeout()) {
                SetFanSpeed(0.0);
                m_dSliderCommand = 0.0;
                ResetHistories();
                if (g_DecisionStatus == 1)
                    g_DecisionStatus = 0;
                const int r = PauseDialog(Str::WarnExcessiveFluctuation, 118, true);
                RestartFluctuationTimer();
                if (r == 11) {
                    SetFanPercent(m_Settings.fanStartPercent);
                } else {
                    m_bStopRequest = 1;
                    m_bEndRequest = 1;
                    return;
                }
            }
            if (g_DecisionStatus == 1 && m_dGain <= 1.4 &&
                (g_bCollectAtHighest || std::fabs(std::fabs(deltaP) - std::fabs(target)) <= m_Settings.targetTolerance)) {
                m_bOnTarget = 1;
                m_nSampleCount = 0;
            }
        }
        // 21. Ring change.
        if (!semi && g_NextRing != -1) {
            SetFanSpeed(0.0);
            m_nPrevRing = m_nRing[t];
            if (!PromptRingChange(g_NextRing, m_Settings.fanCode)) {
                EndTestSequence();
                m_bStopRequest = 1;
                return;
            }
            RestartFluctuationTimer();
            m_nRing[t] = g_NextRing;
            UpdateFanCalibration(t);
            m_bShowFitCurves = m_nStep > 0 && (m_nCompletedTests[0] > 0 || m_nCompletedTests[1] > 0) ? 1 : 0;
            ResetHistories();
            m_bCrossHairHidden = 1;
            SetFanPercent(m_Settings.fanStartPercent);
            g_NextRing = -1;
            return;
        }
    }
    if (!m_bOnTarget)
        return;
    // 22. Collection.
    if (m_nSampleCount == 0) {
        if (!g_bReadingTooSmall)
            m_bCrossHairHidden = 1;
        m_LiveSamples.clear();
        m_bSampling = 1;
        if (!AutoZeroSensors()) {
            m_bStopRequest = 1;
            UpdateStartCruiseCaptions();
            return;
        }
        if (!ReadAllChannels(&building, &fan, &failing, 0)) {
            m_bStopRequest = 1;
            UpdateStartCruiseCaptions();
            return;
        }
        m_dBuildingReading = building;
        m_dFlowReading = c * std::pow(std::fabs(fan), nFan);
    }
    const QString sampling = QStringLiteral("Sampling Data");
    if (m_strStatus != sampling)
        SetStatus(sampling);
    g_MeanFanPressure = m_pMath->UpdateRunningMean(g_MeanFanPressure, m_nSampleCount, fan);
    m_pMath->RunningMeanAndDeviation(&g_MeanBuildingPressure, &g_SdBuildingPressure, m_nSampleCount, building);
    m_pMath->RunningMeanAndDeviation(&g_MeanFlow, &g_SdFlow, m_nSampleCount, m_dFlowReading);
    if (zones)
        for (int z = 3; z <= std::min(m_nChannelsInUse, 8); ++z)
            if (m_pPages->ZoneActive(t, z))
                m_pMath->RunningMeanAndDeviation(&g_ZoneMeanPressure[z], &g_ZoneSdPressure[z], m_nSampleCount,
                                                 m_dZoneReading[z]);
    if (!g_bReadingTooSmall) {
        m_dSampleFlow = factor * m_dFlowReading;
        m_LiveSamples.push_back({building - p0, m_dSampleFlow});
        if (DisplayClockElapsed()) {
            ShowLiveValues(0, building - p0, p0, fan, m_dSampleFlow, 0);
            RestartDisplayClock();
        }
    }
    ++m_nSampleCount;
    m_strSamples = QString::number(m_nSampleCount);
    if (!IsSampleCountReached(m_nSampleCount))
        return;
    if (m_pPrompts)
        m_pPrompts->CheckAdjustedPressureLimit(std::fabs(g_MeanDeltaP));
    else
        TestViewServices::CheckAdjustedPressureLimit(std::fabs(g_MeanDeltaP), m_Settings.fanCode);
    RestartFluctuationTimer();
    m_bSampling = 0;
    ResetHistories();
    m_bCrossHairHidden = 1;
    // Room for this point and the closing zero-flow reading; a full direction ends here.
    if (m_nPointCount[t] + 2 > kMaxPoints) {
        Ask(0,
            QStringLiteral("A test direction holds at most %1 readings.\r\n\r\nThe test ends here with its "
                           "ending zero flow pressure; the readings of this target are not kept.")
                .arg(kMaxPoints),
            zv::kIconStop, 0, zv::kNoHelpTopic);
        m_bOnTarget = 0;
        EndTestSequence();
        m_bStopRequest = 1;
        return;
    }
    StoreDataPoint();
    ++m_nStep;
    ++m_nPointCount[t];
    m_bOnTarget = 0;
    if (g_bCollectAtHighest) {
        m_nHistoryCount = std::max(m_nHistoryCount - 1, 0);
        g_bHistoryFull = 0;
        g_bCollectAtHighest = 0;
    }
    if (m_nStep >= kMaxTargetPressures || m_dTargetPressure[t][m_nStep] == 0.0) {
        EndTestSequence();
        m_bStopRequest = 1;
        return;
    }
    if (!m_pDevices || m_pDevices->IsGauge(0))
        m_bPredictCommand = 1;
}
