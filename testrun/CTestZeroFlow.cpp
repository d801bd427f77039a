// The zero-flow measurement before and after a test (and before a cruise) and its result.
#include <algorithm>
#include <cmath>

#include "platform/CMessageService.h"
#include "resources/StringIds.h"
#include "testrun/CTestGraph1.h"
#include "testrun/TestEngineCommon.h"
#include "common/CNumberText.h"

using namespace engine;

// The start's zero flow: the fan inlet covered, the sensors auto-zeroed, then the
// measurement into count. False, with a stop request, when the auto-zero failed.
bool CTestGraph1::MeasureStartZeroFlow(int *count, double *mean, double *sd)
{
    // The count is cleared only after the auto-zero succeeds, so a failed start leaves the
    // caller's earlier count untouched.
    ShowMessageAndRestartTimer(Str::CoverFanInletStart, zv::kHelpCoverFanInletStart);
    if (!AutoZeroSensors()) {
        m_bStopRequest = true;
        return false;
    }
    *count = 0;
    *mean = MeasureZeroFlow(&m_dZeroFlowPressure, sd, count, true);
    return true;
}

// Reads every channel again and again until just over a second has passed since the time stored in
// m_AverageClock, and averages the building readings; at 100 ms per read, eleven readings go in.
// One failed read ends it with zero and the failing slot.
bool CTestGraph1::ReadOneSecondAverage(double *buildingPressure, int *failingSlot)
{
    m_AverageClock = Clock().NowMs();
    double sum = 0.0;
    double zoneSum[9] = {};
    int readings = 0;
    do {
        double building = 0.0;
        double fan = 0.0;
        if (!ReadAllChannels(&building, &fan, failingSlot, true)) {
            *buildingPressure = 0.0;
            return false;
        }
        sum += building;
        // Each pass adds m_dZoneZero as it stands after that read; the averages written below
        // overwrite it, so it ends as the second's mean per zone.
        for (int z = kFirstZone; z <= kLastZone; ++z)
            zoneSum[z] += m_dZoneZero[z];
        ++readings;
    } while (Clock().NowMs() - m_AverageClock <= 1000);
    *buildingPressure = sum / readings;
    for (int z = kFirstZone; z <= kLastZone; ++z)
        m_dZoneZero[z] = zoneSum[z] / readings;
    return true;
}

// The running state of one zero-flow measurement: its readings so far, and the values it
// had on entry, to which a reconnected gauge sends it back.
struct CTestGraph1::ZeroFlowRun {
    // The caller's p0, sd and count, updated in place as readings arrive.
    double *p0 = nullptr;
    double *sd = nullptr;
    int *count = nullptr;
    bool pretest = false;
    int t = 0;
    int s = 0;
    // The gauge count at entry; a reconnect must bring back exactly this many.
    int gauges = 0;
    // With entryCount, lets the measurement build on readings made before it: the sums start at
    // count times p0.
    double entryP0 = 0.0;
    int entryCount = 0;
    bool zonesInUse = false;
    int zoneTop = 0;
    double zoneEntry[9] = {};
    RunStatus status;
    // The phase the measurement returns to: the start's, or the closing zero flow's own.
    RunPhase phaseAfter = RunPhase::Idle;
    // The index of the next reading of this run, not counting the entry readings.
    int i = 0;
    double mean = 0.0;
    double sum = 0.0;
    double zoneSum[9] = {};
    double zoneAverage[9] = {};
    double zoneMean[9] = {};
    double zoneSd[9] = {};
    // Sums of the nonnegative and of the nonpositive readings; a reading of exactly zero goes into
    // both.
    double plusSum = 0.0, minusSum = 0.0;
    int plusCount = 0, minusCount = 0;
};

// Reads until the required number of readings is reached. Returns 0.0 when the operator ends it,
// the device is lost or the pressure limit stops it; each return goes back to the phase held at
// entry. The value returned is the mean of this run's readings only, while p0 also weighs in the
// entry readings.
double CTestGraph1::MeasureZeroFlow(double *p0, double *sd, int *count, bool pretest)
{
    ZeroFlowRun run;
    run.p0 = p0;
    run.sd = sd;
    run.count = count;
    run.pretest = pretest;
    BeginZeroFlow(run);
    for (;;) {
        if (ZeroFlowEndedByOperator(run))
            return 0.0;
        double reading = 0.0;
        int failing = 0;
        if (!ReadZeroFlowValue(&reading, &failing)) {
            if (RestartZeroFlowAfterReconnect(run, failing))
                continue;
            EndZeroFlowOnLostDevice();
            EnterPhase(run.phaseAfter);
            return 0.0;
        }
        if (ZeroFlowStoppedAtPressureLimit(reading)) {
            EnterPhase(run.phaseAfter);
            return 0.0;
        }
        // A test keeps one-second averages and p(+)/p(-); a cruise only single readings.
        const bool test = m_nCruiseMode != 2;
        AddZeroFlowReading(run, reading, test);
        AddZoneZeroFlowReadings(run);
        // The count of readings and p0 so far on screen.
        m_Live.samples = run.i + 1;
        m_Live.baseline = *run.p0;
        ++run.i;
        // A test stops after kBaselineAverages one-second averages; a cruise asks
        // IsSampleCountReached with the count so far.
        if (test ? run.i >= kBaselineAverages : IsSampleCountReached(run.i))
            break;
    }
    StoreZoneZeroFlowResults(run);
    EnterPhase(run.phaseAfter);
    return run.mean;
}

void CTestGraph1::BeginZeroFlow(ZeroFlowRun &run)
{
    run.t = m_nCurrentDirection;
    m_bZeroFlowDeviceLost = false;
    run.gauges = m_nGauges;
    SetStatus(Str::MeasuringZeroFlowPressure);
    // Saved before switching to ZeroFlow so that every exit can return to it.
    run.phaseAfter = m_Phase;
    EnterPhase(RunPhase::ZeroFlow);
    // The fan is covered: no flow, fan or building reading of before stays on screen.
    m_Live.ClearPressures();
    m_Live.airChangeRate.reset();
    *run.sd = 1.0;
    run.entryP0 = *run.p0;
    run.entryCount = *run.count;
    run.zonesInUse = m_pPages->ZonalPressuresInUse();
    run.zoneTop = LastZoneWithChannel();
    for (int z = kFirstZone; z <= kLastZone; ++z)
        run.zoneEntry[z] = m_dZoneZero[z];
    // A key pressed before the measurement does not end it (the table refuses it).
    m_nZeroFlowFromSeq = m_Input.Pushes();
    RestartZeroFlowRun(run);
    // The status a reconnect puts back on screen.
    run.status = m_Status;
    // The completed-test count, used as the index of the station being measured.
    run.s = m_nCompletedTests[run.t];
}

// Puts the caller's p0 and count back to their entry values and seeds the sums from them: an entry
// count of 10 at p0 0.4 gives a sum of 4.0, so new readings extend the entry average. p(+) and
// p(-) start afresh.
void CTestGraph1::RestartZeroFlowRun(ZeroFlowRun &run)
{
    run.i = 0;
    run.mean = 0.0;
    *run.p0 = run.entryP0;
    *run.count = run.entryCount;
    run.sum = run.entryCount * run.entryP0;
    for (int z = kFirstZone; z <= kLastZone; ++z) {
        run.zoneSum[z] = run.entryCount * run.zoneEntry[z];
        run.zoneMean[z] = run.zoneSd[z] = 0.0;
    }
    run.plusSum = run.minusSum = 0.0;
    run.plusCount = run.minusCount = 0;
    m_dZeroFlowPlus = m_dZeroFlowMinus = 0.0;
}

bool CTestGraph1::ZeroFlowEndedByOperator(ZeroFlowRun &run)
{
    // Only start/stop, cruise, Esc and Enter ask to end the measurement; without one of them the
    // loop just pumps messages and goes on. A No keeps measuring; a Yes clears p0 and the live
    // figures, drops any cruise and sets the stop request.
    const bool askEnd =
        TakeCommand({OperatorEvent::kStartStop, OperatorEvent::kCruise, OperatorEvent::kEscape, OperatorEvent::kEnter});
    if (!askEnd) {
        PumpMessages();
        return false;
    }
    const int id = m_nCruiseMode == 0 ? Str::AskEndTesting : Str::AskEndCruising;
    const int answer = AskEndOfRun(id, m_nCruiseMode == 0 ? zv::kHelpEndTesting : zv::kHelpEndCruising);
    if (m_pDevices)
        m_pDevices->DrainWifiInput();
    RestartFluctuationTimer();
    if (answer != zv::kIdYes)
        return false;
    m_Live.samples = 0;
    *run.p0 = 0.0;
    m_Live.baseline = 0.0;
    m_nCruiseMode = 0;
    m_bShowFitCurves = m_nCompletedTests[run.t] > 0;
    m_bStopRequest = true;
    EnterPhase(run.phaseAfter);
    return true;
}

bool CTestGraph1::ReadZeroFlowValue(double *reading, int *failing)
{
    // A cruise in mode 2 takes one reading per pass; every other mode takes the one-second
    // average.
    if (m_nCruiseMode != 2)
        return ReadOneSecondAverage(reading, failing);
    double fan = 0.0;
    return ReadAllChannels(reading, &fan, failing, true);
}

bool CTestGraph1::RestartZeroFlowAfterReconnect(ZeroFlowRun &run, int failing)
{
    // Only a lost Wi-Fi gauge is retried. The reconnect must restore the same, nonzero gauge
    // count; the run then starts over from its entry values, the sensors are auto-zeroed again and
    // the saved status returns.
    if (!m_pDevices || !m_pDevices->IsWifi(failing))
        return false;
    m_nGauges = run.gauges;
    m_nGauges = ReconnectWifiGauge(failing);
    if (m_nGauges != run.gauges || run.gauges <= 0)
        return false;
    RestartZeroFlowRun(run);
    AutoZeroSensors();
    m_nGauges = run.gauges;
    m_bStopRequest = false;
    Clock().Delay(500);
    RestartFluctuationTimer();
    SetStatus(run.status);
    return true;
}

void CTestGraph1::EndZeroFlowOnLostDevice()
{
    // Reports the loss, clears the link and its pending input, and flags both the stop and the
    // lost device, which PostTestZeroFlowStopped reads to leave the station open.
    const QString detail = m_Settings.verboseWifiErrors && m_pDevices ? m_pDevices->LastError(0) : QString();
    OnCommunicationLost(detail, true);
    if (m_pDevices) {
        m_pDevices->ClearWifiLink(0);
        m_pDevices->DrainWifiInput();
    }
    m_bStopRequest = true;
    m_bZeroFlowDeviceLost = true;
}

bool CTestGraph1::ZeroFlowStoppedAtPressureLimit(double reading)
{
    // Only a reading whose magnitude passes the high-pressure limit pauses. Pause answer 12 ends
    // the run; any other answer keeps measuring, and the reading still counts.
    if (std::fabs(reading) <= m_Settings.highPressureLimit)
        return false;
    const int r = PauseDialog(Str::WarnMaxBuildingPressureExceeded, zv::kHelpMaxBuildingPressure, m_nCruiseMode == 0);
    m_bPauseRequest = false;
    RestartFluctuationTimer();
    if (r != 12)
        return false;
    m_bEndRequest = true;
    m_bStopRequest = true;
    UpdateStartCruiseCaptions();
    return true;
}

void CTestGraph1::AddZeroFlowReading(ZeroFlowRun &run, double reading, bool test)
{
    const int t = run.t;
    // One baseline slot per reading up to kBaselineAverages per station; stations from kMaxTests
    // on store none.
    if (test && run.s < kMaxTests && run.i < kBaselineAverages)
        (run.pretest ? m_dBaselinePre : m_dBaselinePost)[t][run.s][run.i] = reading;
    m_pMath->RunningMeanAndDeviation(&run.mean, run.sd, run.i, reading);
    run.sum += reading;
    *run.count += 1;
    *run.p0 = run.sum / *run.count;
    if (!test)
        return;
    m_dZeroFlowAverage = *run.p0;
    if (reading >= 0.0) {
        ++run.plusCount;
        run.plusSum += reading;
        m_dZeroFlowPlus = run.plusSum / run.plusCount;
    }
    if (reading <= 0.0) {
        ++run.minusCount;
        run.minusSum += reading;
        m_dZeroFlowMinus = run.minusSum / run.minusCount;
    }
}

void CTestGraph1::AddZoneZeroFlowReadings(ZeroFlowRun &run)
{
    // Zone means and deviations cover this run's readings only, while the zone averages divide the
    // entry-seeded sum by the whole count, as p0 does.
    if (!run.zonesInUse)
        return;
    for (int z = kFirstZone; z <= run.zoneTop; ++z)
        if (m_pPages->ZoneActive(run.t, z)) {
            m_pMath->RunningMeanAndDeviation(&run.zoneMean[z], &run.zoneSd[z], run.i, m_dZoneZero[z]);
            run.zoneSum[z] += m_dZoneZero[z];
            run.zoneAverage[z] = run.zoneSum[z] / *run.count;
            ShowZoneAverage(z, run.zoneAverage);
        }
}

void CTestGraph1::StoreZoneZeroFlowResults(const ZeroFlowRun &run)
{
    const int t = run.t;
    const int n = m_nPointCount[t];
    if (!run.zonesInUse)
        return;
    // Writes each active zone's mean and deviation at the direction's next point index, dropped
    // when the point table is full, and leaves m_dZoneZero at the entry-weighted average.
    for (int z = kFirstZone; z <= run.zoneTop; ++z)
        if (m_pPages->ZoneActive(t, z)) {
            if (n < kMaxPoints) {
                m_dZonePressureSD[t][z][n] = run.zoneSd[z];
                m_dZonePressure[t][z][n] = run.zoneMean[z];
            }
            m_dZoneZero[z] = *run.count > 0 ? run.zoneSum[z] / *run.count : 0.0;
        }
}

void CTestGraph1::ShowZeroFlowResult(bool pretest)
{
    const int t = m_nCurrentDirection;
    // The station index is capped at the last slot. The closing reading is shown before the
    // station count is raised, so s is the station just measured.
    const int s = std::min(m_nCompletedTests[t], kMaxTests - 1);
    const double avg = pretest ? m_dZeroFlowAvgPre[t][s] : m_dZeroFlowAvgPost[t][s];
    const double plus = pretest ? m_dZeroFlowPlusPre[t][s] : m_dZeroFlowPlusPost[t][s];
    const double minus = pretest ? m_dZeroFlowMinusPre[t][s] : m_dZeroFlowMinusPost[t][s];
    QString text = Text(Str::ZeroFlowPressureAverages);
    text = CNumberText::Format(text, {avg, plus, minus});
    Ask(Str::ZeroFlowPressureAverages, text, zv::kIconCaution, zv::kButtonSetOk, zv::kHelpZeroFlowAverages);
    RestartFluctuationTimer();
    // After a closing reading the pre and post p(+) and p(-) are checked together; after an
    // opening one the operator is told to uncover the inlet.
    if (!pretest) {
        CheckZeroFlowPressure(true, m_dZeroFlowPlusPre[t][s], m_dZeroFlowMinusPre[t][s], m_dZeroFlowPlusPost[t][s],
                              m_dZeroFlowMinusPost[t][s], t, s);
        RestartFluctuationTimer();
    } else {
        ShowMessageAndRestartTimer(Str::RemoveFanInletCover, zv::kHelpRemoveFanInletCover);
    }
}
