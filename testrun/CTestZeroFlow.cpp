// The zero-flow measurement before and after a test (and before a cruise) and its result.
#include <algorithm>
#include <cmath>

#include "platform/CMessageService.h"
#include "resources/StringIds.h"
#include "testrun/CTestGraph1.h"
#include "testrun/TestEngineCommon.h"

using namespace engine;

// The start's zero flow: the fan inlet covered, the sensors auto-zeroed, then the
// measurement into count. False, with a stop request, when the auto-zero failed.
bool CTestGraph1::MeasureStartZeroFlow(int *count, double *mean, double *sd)
{
    ShowMessageAndRestartTimer(Str::CoverFanInletStart, 102);
    m_bMeasuringZeroFlow = 1;
    if (!AutoZeroSensors()) {
        m_bMeasuringZeroFlow = 0;
        m_bStopRequest = 1;
        return false;
    }
    *count = 0;
    *mean = MeasureZeroFlow(&m_dZeroFlowPressure, sd, count, 1);
    m_bMeasuringZeroFlow = 0;
    return true;
}

int CTestGraph1::ReadOneSecondAverage(double *buildingPressure, int *failingSlot)
{
    m_AverageClock = Clock().NowMs();
    double sum = 0.0;
    double zoneSum[9] = {};
    int readings = 0;
    do {
        double building = 0.0;
        double fan = 0.0;
        if (!ReadAllChannels(&building, &fan, failingSlot, 1)) {
            *buildingPressure = 0.0;
            return 0;
        }
        sum += building;
        for (int z = 3; z <= 8; ++z)
            zoneSum[z] += m_dZoneZero[z];
        ++readings;
    } while (Clock().NowMs() - m_AverageClock <= 1000);
    *buildingPressure = sum / readings;
    for (int z = 3; z <= 8; ++z)
        m_dZoneZero[z] = zoneSum[z] / readings;
    return 1;
}

double CTestGraph1::MeasureZeroFlow(double *p0, double *sd, int *count, int pretest)
{
    const int t = m_nCurrentDirection;
    m_bZeroFlowDeviceLost = 0;
    const int gauges = m_nGauges;
    SetStatus(Text(Str::MeasuringZeroFlowPressure));
    m_bZeroFlowPhase = 1;
    // The fan is covered: no flow, fan or building reading of before stays on screen.
    m_strFlow.clear();
    m_strAirChangeRate.clear();
    m_strFanPressure.clear();
    m_strBuildingPressure.clear();
    *sd = 1.0;
    const double entryP0 = *p0;
    const int entryCount = *count;
    const bool zonesInUse = m_pPages->ZonalPressuresInUse();
    const int zoneTop = std::min(m_nChannelsInUse, 8);
    double zoneEntry[9] = {};
    for (int z = 3; z <= 8; ++z)
        zoneEntry[z] = m_dZoneZero[z];
    // A key pressed before the measurement does not end it.
    m_Input.TakeFirst(OperatorEvent::kEscape, OperatorEvent::kEnter, nullptr);

    double mean = 0.0;
    double sum = 0.0;
    double zoneSum[9] = {};
    double zoneAverage[9] = {};
    double zoneMean[9] = {};
    double zoneSd[9] = {};
    double plusSum = 0.0, minusSum = 0.0;
    int plusCount = 0, minusCount = 0;
    int i = 0;
    const auto restartState = [&] {
        i = 0;
        mean = 0.0;
        *p0 = entryP0;
        *count = entryCount;
        sum = entryCount * entryP0;
        for (int z = 3; z <= 8; ++z) {
            zoneSum[z] = entryCount * zoneEntry[z];
            zoneMean[z] = zoneSd[z] = 0.0;
        }
        plusSum = minusSum = 0.0;
        plusCount = minusCount = 0;
        m_dZeroFlowPlus = m_dZeroFlowMinus = 0.0;
    };
    restartState();
    const QString status = m_strStatus;
    const int s = m_nCompletedTests[t];
    for (;;) {
        bool askEnd = m_Input.TakeFirst(OperatorEvent::kStartStop, OperatorEvent::kStartStop, nullptr) ||
                      CheckEscapeKey();
        if (askEnd) {
            const int id = m_nCruiseMode == 0 ? Str::AskEndTesting : Str::AskEndCruising;
            const int answer = Ask(id, {}, zv::kIconCaution, 4, m_nCruiseMode == 0 ? 126 : 127);
            if (m_pDevices)
                m_pDevices->DrainWifiInput();
            RestartFluctuationTimer();
            if (answer == zv::kIdYes) {
                m_strSamples = QStringLiteral("0");
                *p0 = 0.0;
                m_strBaseline = QString::asprintf("%3.1f", 0.0);
                m_nCruiseMode = 0;
                m_bShowFitCurves = m_nCompletedTests[t] > 0 ? 1 : 0;
                m_bStopRequest = 1;
                m_bZeroFlowPhase = 0;
                return 0.0;
            }
        } else {
            PumpMessages();
        }
        double reading = 0.0;
        int failing = 0;
        bool ok;
        if (m_nCruiseMode != 2) {
            ok = ReadOneSecondAverage(&reading, &failing);
        } else {
            double fan = 0.0;
            ok = ReadAllChannels(&reading, &fan, &failing, 1);
        }
        if (!ok) {
            if (m_pDevices && m_pDevices->IsWifi(failing)) {
                m_nGauges = gauges;
                m_nGauges = ReconnectWifiGauge(failing);
                if (m_nGauges == gauges && gauges > 0) {
                    restartState();
                    AutoZeroSensors();
                    m_nGauges = gauges;
                    m_bStopRequest = 0;
                    Clock().Delay(500);
                    RestartFluctuationTimer();
                    SetStatus(status);
                    continue;
                }
            }
            const QString detail =
                m_Settings.verboseWifiErrors && m_pDevices ? m_pDevices->LastError(0) : QString();
            OnCommunicationLost(detail, 1);
            if (m_pDevices) {
                m_pDevices->ClearWifiLink(0);
                m_pDevices->DrainWifiInput();
            }
            m_bStopRequest = 1;
            m_bZeroFlowDeviceLost = 1;
            m_bZeroFlowPhase = 0;
            return 0.0;
        }
        if (std::fabs(reading) > m_Settings.highPressureLimit) {
            const int r = PauseDialog(Str::WarnMaxBuildingPressureExceeded, 130, m_nCruiseMode == 0);
            m_bPauseRequest = 0;
            RestartFluctuationTimer();
            if (r == 12) {
                m_bEndRequest = 1;
                m_bStopRequest = 1;
                m_bZeroFlowPhase = 0;
                UpdateStartCruiseCaptions();
                return 0.0;
            }
        }
        const bool test = m_nCruiseMode != 2;
        if (test && s < kMaxTests && i < kBaselineAverages)
            (pretest ? m_dBaselinePre : m_dBaselinePost)[t][s][i] = reading;
        m_pMath->RunningMeanAndDeviation(&mean, sd, i, reading);
        sum += reading;
        *count += 1;
        *p0 = sum / *count;
        if (test) {
            m_dZeroFlowAverage = *p0;
            if (reading >= 0.0) {
                ++plusCount;
                plusSum += reading;
                m_dZeroFlowPlus = plusSum / plusCount;
            }
            if (reading <= 0.0) {
                ++minusCount;
                minusSum += reading;
                m_dZeroFlowMinus = minusSum / minusCount;
            }
        }
        if (zonesInUse)
            for (int z = 3; z <= zoneTop; ++z)
                if (m_pPages->ZoneActive(t, z)) {
                    m_pMath->RunningMeanAndDeviation(&zoneMean[z], &zoneSd[z], i, m_dZoneZero[z]);
                    zoneSum[z] += m_dZoneZero[z];
                    zoneAverage[z] = zoneSum[z] / *count;
                    FormatZoneValue(z, zoneAverage);
                }
        m_strSamples = QString::number(i + 1);
        m_strBaseline = QString::asprintf("%3.1f", *p0);
        ++i;
        if (test ? i >= kBaselineAverages : IsSampleCountReached(i) != 0)
            break;
    }
    const int n = m_nPointCount[t];
    if (zonesInUse)
        for (int z = 3; z <= zoneTop; ++z)
            if (m_pPages->ZoneActive(t, z)) {
                if (n < kMaxPoints) {
                    m_dZonePressureSD[t][z - 3][n] = zoneSd[z];
                    m_dZonePressure[t][z - 3][n] = zoneMean[z];
                }
                m_dZoneZero[z] = *count > 0 ? zoneSum[z] / *count : 0.0;
            }
    m_bZeroFlowPhase = 0;
    return mean;
}

void CTestGraph1::ShowZeroFlowResult(int pretest)
{
    const int t = m_nCurrentDirection;
    const int s = std::min(m_nCompletedTests[t], kMaxTests - 1);
    const double avg = pretest ? m_dZeroFlowAvgPre[t][s] : m_dZeroFlowAvgPost[t][s];
    const double plus = pretest ? m_dZeroFlowPlusPre[t][s] : m_dZeroFlowPlusPost[t][s];
    const double minus = pretest ? m_dZeroFlowMinusPre[t][s] : m_dZeroFlowMinusPost[t][s];
    QString text = Text(Str::ZeroFlowPressureAverages);
    text = QString::asprintf(text.toUtf8().constData(), avg, plus, minus);
    Ask(Str::ZeroFlowPressureAverages, text, zv::kIconCaution, 0, 135);
    RestartFluctuationTimer();
    if (!pretest) {
        CheckZeroFlowPressure(1, m_dZeroFlowPlusPre[t][s], m_dZeroFlowMinusPre[t][s], m_dZeroFlowPlusPost[t][s],
                              m_dZeroFlowMinusPost[t][s], t, s);
        RestartFluctuationTimer();
    } else {
        ShowMessageAndRestartTimer(Str::RemoveFanInletCover, 103);
    }
}
