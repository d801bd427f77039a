// The start and the end of a test or a cruise: the target list, the checks before it
// starts, the closing of a station and the results after it.
#include <algorithm>
#include <cmath>

#include "platform/CMessageService.h"
#include "resources/StringIds.h"
#include "testrun/CTestGraph1.h"
#include "testrun/CTestScreenState.h"
#include "testrun/TestEngineCommon.h"

using namespace engine;

void CTestGraph1::BuildTargetPressures()
{
    const int t = m_nCurrentDirection;
    static const double kDefault[] = {25, 30, 35, 40, 45, 50, 55, 60, 65, 70};
    for (int k = 0; k <= kMaxTargetPressures; ++k)
        m_dTargetPressure[t][k] = 0.0;
    if (m_Settings.pressureSet == QLatin1Char('U')) {
        for (int k = 0; k < kMaxTargetPressures; ++k) {
            const double v = m_Settings.customTargets[t][k];
            m_dTargetPressure[t][k] = std::isfinite(v) ? v : 0.0;
        }
    } else {
        for (int k = 0; k < 10; ++k)
            m_dTargetPressure[t][k] = kDefault[k];
    }
    m_dTargetPressure[t][kMaxTargetPressures] = 0.0;
    for (int k = 0; k < kMaxTargetPressures; ++k)
        m_dTargetPressure[1 - t][k] = m_dTargetPressure[t][k];
    m_dTargetPressure[1 - t][kMaxTargetPressures] = 0.0;
}

int CTestGraph1::CountTargets() const
{
    const int t = m_nCurrentDirection;
    int n = 0;
    while (n < kMaxTargetPressures && m_dTargetPressure[t][n] > 0.001)
        ++n;
    return n;
}

bool CTestGraph1::DropUnclosedRun(int t)
{
    // Readings of a run that lost its ending zero-flow reading (a device lost, a failed
    // auto-zero) are kept on the screen but belong to no station; a new test cannot follow
    // them, or its opening reading would close them as a station.
    int closed = 0;
    bool opening = true;
    for (int i = 0; i < std::min(m_nPointCount[t], kMaxPoints); ++i)
        if (m_nRingCode[t][i] == kZeroFlowRing) {
            if (!opening)
                closed = i + 1;
            opening = !opening;
        }
    if (m_nPointCount[t] <= closed)
        return true;
    const int readings = m_nPointCount[t] - closed;
    const QString text =
        QStringLiteral("The last test of this direction has no ending zero flow pressure, so its %1 "
                       "readings do not form a test.\r\n\r\nStarting a new test removes them. "
                       "Do you wish to start the new test?")
            .arg(readings);
    if (Ask(0, text, zv::kIconCaution, zv::kButtonSetYesNo, zv::kNoHelpTopic) != zv::kIdYes)
        return false;
    m_nPointCount[t] = closed;
    FindStations();
    return true;
}

bool CTestGraph1::StationStatsSlot(int t) const
{
    return m_nCompletedTests[t] >= 0 && m_nCompletedTests[t] < kMaxTests;
}

bool CTestGraph1::StartTestSequence()
{
    const int t = m_nCurrentDirection;
    // A stop left from the run before belongs to no press of this one.
    m_bStopRequest = false;
    m_bEndRequest = false;
    EnterPhase(RunPhase::Starting);
    m_bReadFailed = false;
    if (!DropUnclosedRun(t))
        return AbandonStart();
    ClearRunStartState(t);
    PrepareDirectionForStart(t);
    // The fan stops while the operator is asked.
    SetFanSpeed(0.0);
    m_bCrossHairHidden = true;
    m_nPrevRing = -1;
    m_bStopRequest = false;
    m_bEndRequest = false;
    SetStatus(Str::WaitingForOperatorResponse);

    // A test is checked and its zero flow measured; a cruise measures it too or only auto-zeroes.
    if (m_nCruiseMode == 0) {
        if (!CheckTestMayStart(t))
            return AbandonStart();
        const int s = m_nCompletedTests[t];
        if (!PrepareNextStation(t, s))
            return AbandonStart();
        MeasurePreTestZeroFlow(t, s);
    } else if (m_nCruiseMode == 2) {
        MeasureCruiseZeroFlow();
    } else {
        if (!AutoZeroSensors())
            m_bStopRequest = true;
    }
    SetStatus(Str::WaitingForOperatorResponse);
    if (m_bStopRequest)
        return AbandonStart();

    if (!AskForRing(t))
        return AbandonStart();
    // The pre-test zero-flow reading opens the test's station.
    if (m_nCruiseMode == 0)
        AddZeroFlowPoint(t, m_nPointCount[t]);
    UpdateFanCalibration(t);
    RestartFluctuationTimer();
    RestartDisplayClock();
    ResetStepState();
    // The fan starts and the run with it.
    SetFanPercent(m_Settings.fanStartPercent);
    EnterRunPhase();
    return true;
}

bool CTestGraph1::AbandonStart()
{
    EnterPhase(RunPhase::Idle);
    // An abandoned cruise leaves no cruise behind for the next start.
    m_nCruiseMode = 0;
    ShowIdleStatus();
    return false;
}

void CTestGraph1::ClearRunStartState(int t)
{
    m_bEndConfirmed = false;
    m_bTakeSample = false;
    m_nStep = 0;
    m_dZeroFlowPressure = 0.0;
    m_nRunStartPoints = m_nPointCount[t];
    // A ring picked while idle belongs to no run.
    m_nForcedRing = -1;
    if (m_pPages->ZonalPressuresInUse())
        for (int z = kFirstZone; z <= LastZoneWithChannel(); ++z)
            m_dZoneZero[z] = 0.0;
    m_nLowPressureCount = 0;
}

void CTestGraph1::PrepareDirectionForStart(int t)
{
    m_nDirectionFlag[t] = IsDepressurization(t) ? 1 : 0;
    BuildTargetPressures();
    ComputeStationFlowFactors(t);
    UpdateFanCalibration(t);
    // The direction's points so far give the exponent the command prediction starts from.
    if (m_nCompletedTests[t] > 0 && m_nCruiseMode == 0) {
        m_nStartPointCount[t] = m_nPointCount[t];
        FitLeakageCurve(m_dBuildingPressure[t], m_dFlow[t], m_nRingCode[t], m_nPointCount[t], &m_dTestN[t],
                        &m_dTestC[t], t);
    }
}

bool CTestGraph1::CheckTestMayStart(int t)
{
    if (m_dTargetPressure[t][0] == 0.0) {
        ShowMessageAndRestartTimer(Str::NoTestPressuresAvailable, zv::kHelpNoTestPressures);
        return false;
    }
    // A direction that is full takes no further test.
    if (!CanStartStation(t))
        return false;
    if (m_pPrompts && !m_pPrompts->CheckPreparationFields())
        return false;
    if (m_pPrompts && !m_pPrompts->CheckEquipmentComplete())
        return false;
    return true;
}

bool CTestGraph1::PrepareNextStation(int t, int s)
{
    if (m_pPrompts)
        m_pPrompts->CheckAllCalibrations(t, s);
    CheckTargetPlan(m_dTargetPressure[t], CountTargets());
    if (!EnterEnvironmentalData(false, 1, t, s))
        return false;
    m_dFlowFactor[t][s] = m_pMath->DensityFlowFactor(ZelMath::kAssumedExponent, m_pPages->TemperatureUnit(),
                                                     m_dIndoorTempPre[t][s], m_dOutdoorTempPre[t][s],
                                                     m_dBaroPressurePre[t][s], m_nDirectionFlag[t]);
    return true;
}

void CTestGraph1::MeasurePreTestZeroFlow(int t, int s)
{
    double mean = 0.0;
    double sd = 1.0;
    if (!MeasureStartZeroFlow(&m_nZeroFlowCount, &mean, &sd))
        return;
    const int n = m_nPointCount[t];
    m_dBuildingPressure[t][n] = mean;
    m_dBuildingPressureSD[t][n] = sd;
    if (m_bStopRequest)
        return;
    SetStatus(Str::WaitingForOperatorResponse);
    if (StationStatsSlot(t)) {
        m_dZeroFlowPlusPre[t][s] = m_dZeroFlowPlus;
        m_dZeroFlowMinusPre[t][s] = m_dZeroFlowMinus;
        m_dZeroFlowAvgPre[t][s] = m_dZeroFlowAverage;
    }
    ShowZeroFlowResult(true);
}

void CTestGraph1::MeasureCruiseZeroFlow()
{
    SetStatus(Str::WaitingForOperatorResponse);
    double mean = 0.0;
    double sd = 0.0;
    if (!MeasureStartZeroFlow(&m_nCruiseZeroFlowCount, &mean, &sd))
        return;
    if (m_bStopRequest)
        return;
    SetStatus(Str::WaitingForOperatorResponse);
    ShowMessageAndRestartTimer(Str::RemoveFanInletCover, zv::kHelpRemoveFanInletCover);
}

bool CTestGraph1::AskForRing(int t)
{
    int ring = m_nRing[t];
    const int result = m_pPrompts ? m_pPrompts->RingTypeDialog(m_Settings.fanCode, m_nCruiseMode != 0, &ring) : 6;
    if (IsSemiAutomatic()) {
        // The operator's hand leaves the knob; Esc or Enter meanwhile is the first step's.
        m_bStartWaits = result != 6;
        Clock().Delay(3000);
        m_bStartWaits = false;
    }
    if (result == 6) {
        if (m_nCruiseMode != 0) {
            m_nCruiseMode = 0;
            m_bShowFitCurves = m_nCompletedTests[t] > 0;
        }
        return false;
    }
    m_nRing[t] = std::clamp(ring, 0, TestScreenState::LargestRing(m_Settings.fanCode));
    return true;
}

void CTestGraph1::AddZeroFlowPoint(int t, int n)
{
    m_nRingCode[t][n] = kZeroFlowRing;
    m_dPointTarget[t][n] = 0.0;
    m_dFlow[t][n] = 0.0;
    m_dFanPressure[t][n] = 0.0;
    m_dFlowSD[t][n] = 0.0;
    m_nPointCount[t] = n + 1;
}

void CTestGraph1::ResetStepState()
{
    ResetHistories();
    m_nPrevTrend = m_nTrend = -1;
    m_nSampleCount = 0;
    m_dBuildingReading = 0.1;
    m_dFlowReading = 0.1;
    m_dPrevFanCommand = 0.0;
    m_bOnTarget = false;
    LeaveSampling();
    m_dMaxAbsDeltaP = 0.0;
}

void CTestGraph1::EndTestSequence()
{
    const int t = m_nCurrentDirection;
    m_bCrossHairHidden = true;
    // Only a run that measured after its opening zero-flow reading gets a closing one and a station.
    if (m_nPointCount[t] > m_nStartPointCount[t] + 1) {
        const int n = m_nPointCount[t];
        StopFanForEnd();
        const int s = m_nCompletedTests[t];
        if (!AutoZeroSensors()) {
            EndWithoutZeroFlow(t, n);
            return;
        }
        const double mean = MeasurePostTestZeroFlow(t, n);
        if (PostTestZeroFlowStopped(t))
            return;
        StorePostTestZeroFlow(t, s, mean);
        CloseStation(t, n);
        // The direction's fit over its points, the results and the check against the standard.
        FitLeakageCurve(m_dBuildingPressure[t], m_dFlow[t], m_nRingCode[t], m_nPointCount[t], &m_dTestN[t],
                        &m_dTestC[t], t);
        ResetLiveValuesAfterTest();
        if (m_pPrompts)
            m_pPrompts->RecalculateResults(t);
        CheckTestAgainstStandard(true, t, m_nCompletedTests[t] - 1);
        UpdateStartCruiseCaptions();
    }
    if (m_pPrompts)
        m_pPrompts->SetVersionLabel();
}

void CTestGraph1::StopFanForEnd()
{
    SetFanSpeed(0.0);
    m_dFanCommand = 0.0;
    m_dSliderCommand = 0.0;
    m_dGain = 1.0;
    SetStatus(Str::WaitingForOperatorResponse);
    ShowMessageAndRestartTimer(Str::CoverFanInletEnd, zv::kHelpCoverFanInletEnd);
}

void CTestGraph1::EndWithoutZeroFlow(int t, int n)
{
    // Without a closing reading the station cannot be closed: say so and keep the
    // points measured, as an open station the operator may measure again.
    m_bStopRequest = true;
    m_dBuildingPressure[t][n] = 0.0;
    UpdateStartCruiseCaptions();
    Ask(0,
        QStringLiteral("The sensors could not be auto-zeroed, so the ending zero flow pressure "
                       "was not measured.\r\n\r\nThe test was not completed."),
        zv::kIconStop, zv::kButtonSetOk, zv::kNoHelpTopic);
    m_nStep = 0;
}

double CTestGraph1::MeasurePostTestZeroFlow(int t, int n)
{
    const RunPhase before = m_Phase;
    EnterPhase(RunPhase::ZeroFlow);
    m_PhaseAfterZeroFlow = before;
    double sd = 1.0;
    const double mean = MeasureZeroFlow(&m_dZeroFlowPressure, &sd, &m_nZeroFlowCount, false);
    m_dBuildingPressure[t][n] = mean;
    m_dBuildingPressureSD[t][n] = sd;
    EnterPhase(m_PhaseAfterZeroFlow);
    UpdateStartCruiseCaptions();
    return mean;
}

bool CTestGraph1::PostTestZeroFlowStopped(int t)
{
    if (m_bZeroFlowDeviceLost) {
        // The closing reading was lost with the device: the station stays open.
        StopDevices();
        m_nGauges = 0;
        m_nChannelsInUse = 0;
        m_nStep = 0;
        return true;
    }
    if (m_bStopRequest) {
        m_nPointCount[t] = m_nRunStartPoints;
        UpdateStartCruiseCaptions();
        m_nStep = 0;
        return true;
    }
    return false;
}

void CTestGraph1::StorePostTestZeroFlow(int t, int s, double mean)
{
    StoreDeviceConfiguration();
    if (StationStatsSlot(t)) {
        m_dZeroFlowPlusPost[t][s] = m_dZeroFlowPlus;
        m_dZeroFlowMinusPost[t][s] = m_dZeroFlowMinus;
        m_dZeroFlowAvgPost[t][s] = mean;
    }
    SetStatus(Str::WaitingForOperatorResponse);
    ShowZeroFlowResult(false);
    EnterEnvironmentalData(false, 2, t, s);
}

void CTestGraph1::CloseStation(int t, int n)
{
    m_nStep = 0;
    m_nCompletedTests[t] += 1;
    AddZeroFlowPoint(t, n);
    m_nStartPointCount[t] = m_nPointCount[t];
    FindStations();
    ComputeStationFlowFactors(t);
}

void CTestGraph1::ResetLiveValuesAfterTest()
{
    m_Live.fanPressure.reset();
    m_Live.buildingPressure.reset();
    m_nZoneAverageCount = 0;
    m_dLiveFanPressure = m_dLiveBuildingPressure = m_dLiveFlow = 0.0;
    std::fill(std::begin(m_dZoneLiveMean), std::end(m_dZoneLiveMean), 0.0);
    m_bShowFitCurves = true;
    m_nPrevRing = -1;
    m_bOnTarget = false;
    ResetHistories();
    m_bCrossHairHidden = true;
}
