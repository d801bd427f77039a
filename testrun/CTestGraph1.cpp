/*
 * Keeps the test engine's per-direction test data and run state: it resets between tests, turns a
 * manual entry grid into a direction's points, deletes a point or keeps it as a deleted-point
 * record, and runs the clocks the run's steps check. The points of direction t live in parallel
 * arrays indexed [t][i] (pressures, flow, their SDs, target, ring code, point state, unread line,
 * zone pressures), so code that fills or moves a point must keep all of them in step. Most setters
 * assert the run's lock through ExpectRunLockHeld, because the engine's thread reads the same
 * members as it works. The timers read Clock(), which is the injected seam when one is set and the
 * steady clock otherwise.
 */
#include "testrun/CTestGraph1.h"

#include <algorithm>
#include <cmath>

#include "common/CNumberText.h"
#include "calc/CFanCoefficients.h"
#include "platform/CMessageService.h"
#include "platform/SteadyClock.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"
#include "testrun/CDevicesWithoutRunLock.h"

// ResetRunState asserts the run's lock, so the constructor holds the lock only for that call. The
// seams are then set to null, which means no devices, the steady clock and declined prompts. The
// lock's publish hook is pointed at Publish last.
CTestGraph1::CTestGraph1()
{
    {
        const CRunDataLock::Guard held(m_DataLock);
        ResetRunState();
    }
    SetEngineSeams(nullptr, nullptr, nullptr);
    m_DataLock.m_Publish = [this] { Publish(); };
}

CTestGraph1::~CTestGraph1() = default;

// Without a devices seam only the clock's delays are cancelled; passing false lets both wait
// again.
void CTestGraph1::CancelWaits(bool cancel)
{
    if (m_pDevices)
        m_pDevices->CancelExchanges(cancel);
    Clock().CancelDelays(cancel);
}

// Clears the counts and sets m_nLastDeletedPoint to -1, so the next deleted-point record goes to
// index 0. The axes return to 4..70 for pressure and 100..6000 for flow, the ring to 0, and every
// station's conditions to zero. The points' own arrays and the flow factors are not touched here;
// ResetTest clears those.
void CTestGraph1::ResetRunState()
{
    ExpectRunLockHeld("ResetRunState");
    m_dFanCommand = 0.0;
    m_dSliderCommand = 0.0;
    for (int t = 0; t < kDirectionCount; ++t) {
        m_nCompletedTests[t] = 0;
        m_nPointCount[t] = 0;
        m_nLastDeletedPoint[t] = -1;
        m_nStartPointCount[t] = 0;
        m_dAxisPressureMin[t] = 4.0;
        m_dAxisPressureMax[t] = 70.0;
        m_dAxisFlowMin[t] = 100.0;
        m_dAxisFlowMax[t] = 6000.0;
        m_nRing[t] = 0;
        for (int s = 0; s < kMaxTests; ++s) {
            m_dIndoorTempPre[t][s] = m_dIndoorTempPost[t][s] = 0.0;
            m_dOutdoorTempPre[t][s] = m_dOutdoorTempPost[t][s] = 0.0;
            m_dBaroPressurePre[t][s] = m_dBaroPressurePost[t][s] = 0.0;
            m_dWindSpeedPre[t][s] = m_dWindSpeedPost[t][s] = 0.0;
        }
    }
    m_nCruiseMode = 0;
    m_bShowFitCurves = false;
    m_Live.baseline.reset();
    m_Live.samples.reset();
    m_bOnTarget = false;
    LeaveSampling();
    m_nForcedRing = -1;
    m_nFanKeyStep = 0;
    m_bSliderHeld = false;
    m_dZeroFlowPressure = 0.0;
    std::fill(std::begin(m_dZoneReading), std::end(m_dZoneReading), 0.0);
    m_strLastDeviceError.clear();
    m_bStopRequest = false;
}

// The values are in this order: indoor before and after, outdoor before and after, barometric
// before and after, wind before and after.
void CTestGraph1::SetStationEnvironment(int t, int s, const std::array<double, 8> &values)
{
    ExpectRunLockHeld("SetStationEnvironment");
    if (t < 0 || t >= kDirectionCount || s < 0 || s >= kMaxTests)
        return;
    m_dIndoorTempPre[t][s] = values[0];
    m_dIndoorTempPost[t][s] = values[1];
    m_dOutdoorTempPre[t][s] = values[2];
    m_dOutdoorTempPost[t][s] = values[3];
    m_dBaroPressurePre[t][s] = values[4];
    m_dBaroPressurePost[t][s] = values[5];
    m_dWindSpeedPre[t][s] = values[6];
    m_dWindSpeedPost[t][s] = values[7];
}

// m_pPages is used without a check, so the pages must be set before a reset. The manual data of
// both directions (0 and 1) is cleared.
void CTestGraph1::ResetTest()
{
    ExpectRunLockHeld("ResetTest");
    ResetRunState();
    for (int t = 0; t < kDirectionCount; ++t)
        ForgetUnreadLines(t);
    // A new test must not inherit the air density corrections of the last one.
    for (auto &direction : m_dFlowFactor)
        std::fill(std::begin(direction), std::end(direction), 1.0);
    m_pPages->ClearDeviations();
    m_pPages->ClearManualData(0);
    m_pPages->ClearManualData(1);
}

// Point 0 holds the pre-test zero flow, points 1..rows hold the grid rows, and point rows+1 holds
// the post-test zero flow. For example, 3 rows give points 0..4 and a count of 5, which is why
// rows+2 must fit in kMaxPoints.
bool CTestGraph1::ImportManualEntry(int t, const ManualEntryRows &grid)
{
    ExpectRunLockHeld("ImportManualEntry");
    if (t < 0 || t >= kDirectionCount)
        return false;
    const int rows = static_cast<int>(grid.rows.size());
    // The grid's rows take the place of every point of the direction.
    ForgetUnreadLines(t);
    // An empty grid empties the direction and still succeeds, without a message.
    if (rows == 0) {
        m_nPointCount[t] = 0;
        m_nCompletedTests[t] = 0;
        m_nLastDeletedPoint[t] = -1;
        return true;
    }
    if (rows + 2 > kMaxPoints) {
        zv::CMessageService::Show(QStringLiteral("The manual data holds %1 readings; one test can hold at most %2.\n\n"
                                                 "The data was not taken into the test.")
                                      .arg(rows)
                                      .arg(kMaxPoints - 2),
                                  zv::kIconStop);
        return false;
    }
    // A manual grid counts as one completed test, held in station 0.
    m_nCompletedTests[t] = 1;
    const double preZero = CNumberText::ParseDouble(grid.preTestZeroFlow);
    const double postZero =
        grid.postTestZeroFlow.isEmpty() ? preZero : CNumberText::ParseDouble(grid.postTestZeroFlow);
    const auto zeroFlowPoint = [&](int i, double pressure) {
        m_dBuildingPressure[t][i] = pressure;
        m_nRingCode[t][i] = kZeroFlowRing;
        m_dPointTarget[t][i] = 0.0;
        m_dBuildingPressureSD[t][i] = 0.0;
        m_dFlowSD[t][i] = 0.0;
    };
    zeroFlowPoint(0, preZero);
    // For example, with pre 0.4 and post 0.6 the mean is 0.5. A row typed as 0.5 is then stored as
    // 0.51 (pressurization) or 0.49 (depressurization), while its target stays 0.5.
    const double zeroMean = (preZero + postZero) / 2.0;
    for (int r = 1; r <= rows; ++r) {
        const ManualEntryRows::Row &row = grid.rows[r - 1];
        const double v = CNumberText::ParseDouble(row.buildingPressure);
        m_dPointTarget[t][r] = v;
        m_dBuildingPressure[t][r] = v;
        // A point exactly at zero flow would fit as no pressure difference at all.
        if (v - zeroMean == 0.0)
            m_dBuildingPressure[t][r] += IsDepressurization(t) ? -0.01 : 0.01;
        m_dFanPressure[t][r] = CNumberText::ParseDouble(row.fanPressure);
        m_nRingCode[t][r] = row.ring;
        double c = 0.0;
        double n = 0.0;
        // Without a fan calibration, c stays 0 and every row's flow is 0. Otherwise flow = c·|fan
        // pressure|^n; for example, c = 100, n = 0.5 and a fan pressure of 25 give 500.
        if (m_pFanCalibration) {
            m_pFanCalibration->SelectFanCoefficients(grid.fanCode, row.ring);
            c = m_pFanCalibration->m_dSelectedC;
            n = m_pFanCalibration->m_dSelectedN;
        }
        m_dFlow[t][r] = c * std::pow(std::fabs(m_dFanPressure[t][r]), n);
        m_dBuildingPressureSD[t][r] = 0.0;
        m_dFlowSD[t][r] = 0.0;
    }
    zeroFlowPoint(rows + 1, postZero);
    m_nPointCount[t] = rows + 2;
    // The zero-flow page texts are stored for station 0 only and are then checked together by
    // CheckZeroFlowPressure.
    m_dZeroFlowPlusPre[t][0] = CNumberText::ParseDouble(grid.prePlus);
    m_dZeroFlowMinusPre[t][0] = CNumberText::ParseDouble(grid.preMinus);
    m_dZeroFlowPlusPost[t][0] = CNumberText::ParseDouble(grid.postPlus);
    m_dZeroFlowMinusPost[t][0] = CNumberText::ParseDouble(grid.postMinus);
    CheckZeroFlowPressure(true, m_dZeroFlowPlusPre[t][0], m_dZeroFlowMinusPre[t][0], m_dZeroFlowPlusPost[t][0],
                          m_dZeroFlowMinusPost[t][0], t, 0);
    return true;
}

// Every point above i moves down one slot, and the freed last slot returns to Read with no unread
// text. For example, with a count of 5, deleting point 1 moves points 2..4 to 1..3, clears slot 4
// and leaves a count of 4. Zone pressures are shifted only while zonal pressures are in use.
// FindStations runs afterwards because the station starts have moved.
void CTestGraph1::DeleteDataPoint(int t, int i)
{
    if (t < 0 || t >= kDirectionCount)
        return;
    const int count = std::min(m_nPointCount[t], kMaxPoints);
    if (i < 0 || i >= count)
        return;
    const bool zones = m_pPages->ZonalPressuresInUse();
    for (int k = i; k + 1 < count; ++k) {
        m_dBuildingPressure[t][k] = m_dBuildingPressure[t][k + 1];
        m_dFlow[t][k] = m_dFlow[t][k + 1];
        m_dFanPressure[t][k] = m_dFanPressure[t][k + 1];
        m_dBuildingPressureSD[t][k] = m_dBuildingPressureSD[t][k + 1];
        m_dFlowSD[t][k] = m_dFlowSD[t][k + 1];
        m_dPointTarget[t][k] = m_dPointTarget[t][k + 1];
        m_nRingCode[t][k] = m_nRingCode[t][k + 1];
        m_PointState[t][k] = m_PointState[t][k + 1];
        m_strUnreadPoint[t][k] = m_strUnreadPoint[t][k + 1];
        if (zones)
            for (int z = kFirstZone; z <= kLastZone; ++z) {
                m_dZonePressure[t][z][k] = m_dZonePressure[t][z][k + 1];
                m_dZonePressureSD[t][z][k] = m_dZonePressureSD[t][z][k + 1];
            }
    }
    // A manual test also drops the grid row with the same index i.
    if (m_pPages->TestMethodLetter(t) == QLatin1Char('M'))
        m_pPages->DeleteManualRow(t, i);
    m_PointState[t][count - 1] = PointState::Read;
    m_strUnreadPoint[t][count - 1].clear();
    m_nPointCount[t] = count - 1;
    FindStations();
}

// Formats point i as it currently stands, so it must run before DeleteDataPoint shifts the points.
bool CTestGraph1::RecordDeletedPoint(int t, int i)
{
    if (t < 0 || t >= kDirectionCount || i < 0 || i >= std::min(m_nPointCount[t], kMaxPoints))
        return false;
    const int next = m_nLastDeletedPoint[t] + 1;
    if (next >= kMaxDeletedPoints)
        return false;
    // The station number is 1-based, and it is 1 when no span contains i. A zero-length station
    // still covers its start point. When spans overlap, the later station wins. For example, point
    // 7 in a span of station 1 that starts at 5 with length 4 is recorded as "...-2".
    int station = 1;
    for (int s = 0; s < kMaxTests; ++s)
        if (m_nStationStart[t][s] >= 0 && i >= m_nStationStart[t][s] &&
            i < m_nStationStart[t][s] + std::max(m_nStationLength[t][s], 1))
            station = s + 1;
    m_strDeletedPoint[t][next] = FormatDataPointLine(t, i) + QLatin1Char('-') + QString::number(station);
    m_nLastDeletedPoint[t] = next;
    return true;
}

// The fluctuation and auto-zero clocks count whole seconds; the display clock counts milliseconds.
void CTestGraph1::RestartFluctuationTimer()
{
    m_timeFluctuationStart = Clock().NowMs() / 1000;
}

bool CTestGraph1::FluctuationTimeout()
{
    // The limit is exceeded only after more than 120 s, so a difference of exactly 120 does not
    // count.
    return Clock().NowMs() / 1000 - m_timeFluctuationStart > 120;
}

void CTestGraph1::RestartAutoZeroTimer()
{
    m_timeLastAutoZero = Clock().NowMs() / 1000;
}

void CTestGraph1::ZonalPressuresSwitched()
{
    // Other channels carry the zones now: the device status is shown afresh and the
    // sensors are zeroed before the next idle reading.
    m_nHadGauges = 0;
    m_bAutoZeroRequest = true;
}

bool CTestGraph1::AutoZeroDue()
{
    // While the operator holds a fan key or the slider, no auto-zero is due, however long it has
    // been.
    if (m_bFanKeyHeld || m_bSliderHeld)
        return false;
    return Clock().NowMs() / 1000 - m_timeLastAutoZero > 60;
}

void CTestGraph1::RestartDisplayClock()
{
    m_DisplayClock = Clock().NowMs();
}

bool CTestGraph1::DisplayClockElapsed()
{
    return Clock().NowMs() - m_DisplayClock > 1000;
}

bool CTestGraph1::DropFanCommand()
{
    // The command is truncated first, so a command of 0.7 counts as rest: it is left unchanged and
    // the call returns false.
    if (static_cast<int>(m_dFanCommand) <= 0)
        return false;
    m_dFanCommand = 0.0;
    m_dSliderCommand = 0.0;
    return true;
}

void CTestGraph1::ForgetGauges()
{
    m_nGauges = 0;
    m_nChannelsInUse = 0;
}

// Neither index is checked, so both must be valid direction numbers. Without ring, the target
// direction's ring goes to 0.
void CTestGraph1::CopyDirectionView(int to, int from, bool ring)
{
    ExpectRunLockHeld("CopyDirectionView");
    m_dAxisPressureMin[to] = m_dAxisPressureMin[from];
    m_dAxisPressureMax[to] = m_dAxisPressureMax[from];
    m_dAxisFlowMin[to] = m_dAxisFlowMin[from];
    m_dAxisFlowMax[to] = m_dAxisFlowMax[from];
    m_nRing[to] = ring ? m_nRing[from] : 0;
}

void CTestGraph1::SetFlowAxis(int t, double minimum, double maximum)
{
    ExpectRunLockHeld("SetFlowAxis");
    m_dAxisFlowMin[t] = minimum;
    m_dAxisFlowMax[t] = maximum;
}

// Both directions take the same method letter. Both fan commands return to rest.
void CTestGraph1::FollowTestMethod(QChar method)
{
    ExpectRunLockHeld("FollowTestMethod");
    m_Settings.testMethod[0] = m_Settings.testMethod[1] = method;
    m_dFanCommand = 0.0;
    m_dSliderCommand = 0.0;
}
