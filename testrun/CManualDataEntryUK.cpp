/*
 * Holds the manual readings of a test for each direction as text, checks single cells and whole
 * directions, and computes a row's flow from the selected fan coefficients. It also writes and
 * reads the grid's test-file lines and passes accepted readings to the test graph. Text gets in by
 * typing or through LoadManualData. PrepareForOpening sets the fan, test mode and ring texts.
 * ValidateManualData walks the rows on OK and copies the zero-flow texts into rows 0 and 21, which
 * ImportIntoTestData and BuildManualDataText then read, so it must run before them. A null
 * m_pPages, m_pTestGraph or m_pFanCalibration makes each method skip the part that needs it.
 */
#include "testrun/CManualDataEntryUK.h"

#include <algorithm>
#include <cmath>

#include "calc/CFanCoefficients.h"
#include "common/CFileTextIndex.h"
#include "common/CNumberText.h"
#include "common/OneLineText.h"
#include "platform/CMessageService.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"
#include "testinfo/CTestInfoPages.h"
#include "testrun/CTestGraph1.h"

namespace {
constexpr zv::HelpTopic kRangeHelpTopic = zv::kHelpPressureOutOfRange;
constexpr zv::HelpTopic kMinimumHelpTopic = zv::kHelpFlowBelowMinimum;
// Files whose version is above this number use the direction-prefixed keys; older files are read
// with the unprefixed set.
constexpr int kNewKeyVersion = 3070900;
constexpr int kMaxCellText = 31;

const QString kBuildingPressureOutOfRange =
    QStringLiteral("Building Pressure Out of Range.\r\n\r\nPlease reenter the value for\r\n");
const QString kPreZeroFlowMissing = QStringLiteral("Pre-Test Zero Flow Pressure must be entered.");
const QString kPostZeroFlowMissing = QStringLiteral("Post-Test Zero Flow Pressure must be entered.");
const QString kEnvironmentMissing = QStringLiteral("All Environmental Data must be entered");

// Direction 0 gets "P_", any other direction "D_"; only the newer key set uses it, for both row
// keys and the gauge key.
QString Prefix(int t)
{
    return t == 0 ? QStringLiteral("P_") : QStringLiteral("D_");
}

// A cell's number as the grid reads it: at most 31 characters, leading blanks skipped.
double CellNumber(const QString &text)
{
    return CNumberText::ParseDouble(QStringView(text).left(kMaxCellText));
}

// A lone "-" is not a value, so a cell holding only a minus sign counts as empty.
bool BuildingPressurePresent(const QString &text)
{
    return !text.isEmpty() && text != QStringLiteral("-");
}

// Only spaces are removed, and only at the front: "  12 " becomes "12 ".
QString WithoutLeadingBlanks(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    return text.mid(i);
}

// Failed() looks only at the text, so a Problem built with empty text is no failure even when it
// carries a string id.
CManualDataEntryUK::Problem MakeProblem(int stringId, const QString &text, zv::HelpTopic helpTopic, int row, int column)
{
    CManualDataEntryUK::Problem p;
    p.stringId = stringId;
    p.text = text;
    p.helpTopic = helpTopic;
    p.row = row;
    p.column = column;
    return p;
}
} // namespace

// m_nFanConfig has no initializer, so this loop is what sets every ring to kNoRing; m_pPages is
// still null here, so the pages are not touched.
CManualDataEntryUK::CManualDataEntryUK()
{
    for (int t = 0; t < kDirectionCount; ++t)
        ClearManualData(t);
}

void CManualDataEntryUK::ClearRow(int t, int row)
{
    if (!IsRow(t, row))
        return;
    m_strBuildingPressure[t][row].clear();
    m_strFanConfig[t][row].clear();
    m_strFanPressure[t][row].clear();
    m_strFlow[t][row].clear();
    m_nFanConfig[t][row] = kNoRing;
}

// The two zero-flow texts are shared by both directions, so clearing either direction empties
// them.
void CManualDataEntryUK::ClearManualData(int t)
{
    if (t < 0 || t >= kDirectionCount)
        return;
    m_strPreZeroFlow.clear();
    m_strPostZeroFlow.clear();
    for (int row = 0; row < kRows; ++row)
        ClearRow(t, row);
    m_nRowCount[t] = 0;
    if (m_pPages) {
        m_pPages->m_Baseline.ClearBaselineData(t);
        m_pPages->m_Environment.ClearAllEnvironmentalData(t);
    }
}

// Ring 0 is "Open"; fans '3', '4' and '5' letter their rings and the others number them: ring 2
// gives "Ring B" on fan '4' and "Ring 2" on fan 'B'. kNoRing or a ring past the fan's last gives
// empty text, which GetRowState reads as no fan configuration.
QString CManualDataEntryUK::RingText(int ring, QChar fanCode)
{
    if (ring < 0 || ring > LastRingOfFan(fanCode))
        return {};
    if (ring == 0)
        return CStringTable::Get(Str::Open);
    const bool lettered = fanCode == QLatin1Char('3') || fanCode == QLatin1Char('5') || fanCode == QLatin1Char('4');
    const QChar label = lettered ? QChar(u'A' + ring - 1) : QChar(u'0' + ring);
    return CStringTable::Get(Str::Ring) + QLatin1Char(' ') + label;
}

// Fans '3', '4' and '5' have rings up to 5, fan 'B' up to 4, and any other code up to 3.
int CManualDataEntryUK::LastRingOfFan(QChar fanCode)
{
    if (fanCode == QLatin1Char('3') || fanCode == QLatin1Char('5') || fanCode == QLatin1Char('4'))
        return 5;
    return fanCode == QLatin1Char('B') ? 4 : 3;
}

// The texts come from the current direction's record only, because the grid shows one pair of
// zero-flow texts at a time.
void CManualDataEntryUK::TakeZeroFlowTexts()
{
    if (!m_pPages)
        return;
    const ManualZeroFlowRecord &record = m_pPages->m_Baseline.m_Record[CurrentDirection()];
    m_strPreZeroFlow = record.PretestZeroFlowAverage;
    m_strPostZeroFlow = record.PosttestZeroFlowAverage;
}

// Entry mode 3 is the mode that ValidateManualData later asks IsDataComplete about.
void CManualDataEntryUK::PrepareEnvironmentEntry()
{
    if (!m_pPages)
        return;
    CEnvironmentalConditions &page = m_pPages->m_Environment;
    page.m_nEntryMode = 3;
    page.m_bSelectTest = false;
}

// Fields that do not parse go in as whatever ParseDouble returns; the barometric values are
// multiplied by 100 to give the pascals the header names.
void CManualDataEntryUK::TakeEnvironmentValues()
{
    if (!m_pPages || !m_pTestGraph)
        return;
    using F = CEnvironmentalConditions;
    const F &page = m_pPages->m_Environment;
    const auto number = [&page](int field) { return CNumberText::ParseDouble(page.m_strField[field]); };
    // The station's conditions are test data, which the engine's thread reads.
    const CRunDataLock::Guard held(m_pTestGraph->DataLock());
    m_pTestGraph->SetStationEnvironment(
        CurrentDirection(), 0,
        {number(F::PretestIndoorTemperature), number(F::PosttestIndoorTemperature),
         number(F::PretestOutdoorTemperature), number(F::PosttestOutdoorTemperature),
         number(F::PretestBarometricPressure) * 100.0, number(F::PosttestBarometricPressure) * 100.0,
         number(F::PretestWindSpeed), number(F::PosttestWindSpeed)});
}

int CManualDataEntryUK::CurrentDirection() const
{
    return m_pPages ? m_pPages->m_TestSettings.CurrentDirection() : 0;
}

// Sets the fan code and mode first, because the ring texts and fan label below depend on them.
void CManualDataEntryUK::PrepareForOpening()
{
    const int current = CurrentDirection();
    if (m_pPages) {
        m_chFanCode = m_pPages->m_EquipmentInfo.m_chFanCode;
        m_chTestMode = m_pPages->m_TestSettings.m_chTestMode[current];
    }
    if (m_pTestGraph) {
        // A direction's row count is its point count less two, one for each zero-flow row around
        // the readings; two points or fewer leave the count as it was.
        const CRunDataLock::Guard held(m_pTestGraph->DataLock());
        for (int t = 0; t < kDirectionCount; ++t)
            if (m_pTestGraph->m_nPointCount[t] > 2)
                m_nRowCount[t] = m_pTestGraph->m_nPointCount[t] - 2;
    }
    // A fan code missing from this table, or a mode other than 'D' or 'P', leaves the earlier
    // label in place.
    static const struct {
        char code;
        int id;
    } kFans[] = {{'3', Str::BlowerDoorT110V}, {'4', Str::BlowerDoorV230V}, {'5', Str::BlowerDoorT230V},
                 {'A', Str::SorvaneA},        {'B', Str::SorvaneB}};
    for (const auto &fan : kFans)
        if (m_chFanCode == QLatin1Char(fan.code))
            m_strFanLabel = CStringTable::Get(fan.id);
    if (m_chTestMode == QLatin1Char('D'))
        m_strTestModeLabel = CStringTable::Get(Str::Depressurization);
    else if (m_chTestMode == QLatin1Char('P'))
        m_strTestModeLabel = CStringTable::Get(Str::Pressurization);
    // Ring texts are rebuilt from the ring indices because the fan code may have changed; rows 0
    // and 21 keep their text.
    for (int t = 0; t < kDirectionCount; ++t)
        for (int row = kFirstReading; row <= kLastReading; ++row)
            m_strFanConfig[t][row] = RingText(m_nFanConfig[t][row], m_chFanCode);
    TakeZeroFlowTexts();
}

// With pointCount 8, last is 6: deleting point 3 moves rows 4..6 up to 3..5 and clears row 6. Row
// 21 is never moved, and a point past the last reading row changes nothing.
void CManualDataEntryUK::DeleteRow(int t, int point, int pointCount)
{
    if (t < 0 || t >= kDirectionCount || point < kFirstReading || point > kLastReading)
        return;
    const int last = std::min(pointCount - 2, kLastReading);
    if (last < point)
        return;
    for (int j = point; j < last; ++j) {
        m_strBuildingPressure[t][j] = m_strBuildingPressure[t][j + 1];
        m_strFanConfig[t][j] = m_strFanConfig[t][j + 1];
        m_strFanPressure[t][j] = m_strFanPressure[t][j + 1];
        m_strFlow[t][j] = m_strFlow[t][j + 1];
        m_nFanConfig[t][j] = m_nFanConfig[t][j + 1];
    }
    ClearRow(t, last);
}

// --- one cell -----------------------------------------------------------------------------

double CManualDataEntryUK::UpperLimit(int t, int row, int column) const
{
    // The building-pressure limit does not depend on the ring; a row without a ring, or any other
    // fan, falls through to 500.
    if (column == BuildingPressureColumn)
        return 150.0;
    // An open fan (no ring) measures far higher fan pressures; the duct fans keep 500.
    if (IsRow(t, row) && m_nFanConfig[t][row] == 0) {
        if (m_chFanCode == QLatin1Char('3') || m_chFanCode == QLatin1Char('5'))
            return 50000.0;
        if (m_chFanCode == QLatin1Char('4'))
            return 65000.0;
    }
    return 500.0;
}

// The Flow column and empty cells are skipped. On the fan configuration column the value checked
// is the row's fan pressure, because changing the ring changes that pressure's limit and minimum.
// Selecting coefficients changes the shared calibration object.
CManualDataEntryUK::CellResult CManualDataEntryUK::ValidateCell(int t, int row, int column, Problem *problem)
{
    if (!IsRow(t, row) || column == FlowColumn)
        return CellResult::Skipped;
    const QString &text = column == BuildingPressureColumn ? m_strBuildingPressure[t][row]
                          : column == FanConfigColumn      ? m_strFanConfig[t][row]
                                                           : m_strFanPressure[t][row];
    if (text.isEmpty())
        return CellResult::Skipped;
    const double value = column == FanConfigColumn ? CellNumber(m_strFanPressure[t][row]) : CellNumber(text);
    const int ring = m_nFanConfig[t][row];
    // The row's own coefficients, so that the minimum below is the row's.
    if (m_pFanCalibration && ring >= 0)
        m_pFanCalibration->SelectFanCoefficients(m_chFanCode, ring);
    // A row without a ring has no minimum yet: the flow computation asks for the ring.
    const bool minimumApplies = ring >= 0 && m_pFanCalibration
                                && (column == FanPressureColumn
                                    || (column == FanConfigColumn && !m_strFanPressure[t][row].isEmpty()));
    const double magnitude = std::fabs(value);
    Problem found;
    // A NaN never passes: the filter lets none through, but a file may hold anything.
    if (!(magnitude <= UpperLimit(t, row, column))) {
        if (column == BuildingPressureColumn)
            found = MakeProblem(0, kBuildingPressureOutOfRange, kRangeHelpTopic, row, column);
        else {
            // Each column has its own message id; "%d" becomes the row number.
            const int id = column == FanConfigColumn ? Str::FanFlowAboveMaxConfigOrPressure
                                                     : Str::FanFlowAboveMaxPressureOrConfig;
            found = MakeProblem(id, CStringTable::Get(id).replace(QStringLiteral("%d"), QString::number(row)),
                                kRangeHelpTopic, row, column);
        }
    } else if (minimumApplies && magnitude < m_pFanCalibration->m_dSelectedMinFanPressure) {
        found = MakeProblem(Str::FanFlowBelowMinimum, CStringTable::Get(Str::FanFlowBelowMinimum), kMinimumHelpTopic,
                            row, column);
    }
    // *problem is written only on failure; on Passed or Skipped it keeps what the caller put
    // there.
    if (!found.Failed())
        return CellResult::Passed;
    if (problem)
        *problem = found;
    return CellResult::Failed;
}

// Leading blanks are removed before parsing. Zero passes in both modes, and a mode other than 'P'
// or 'D' never fails.
CManualDataEntryUK::Problem CManualDataEntryUK::CheckBuildingPressureSign(int t, int row) const
{
    if (!IsRow(t, row))
        return {};
    const double value = CellNumber(WithoutLeadingBlanks(m_strBuildingPressure[t][row]));
    if (m_chTestMode == QLatin1Char('P') && value < 0.0)
        return MakeProblem(Str::BuildingPressureMustBePositive, CStringTable::Get(Str::BuildingPressureMustBePositive),
                           zv::kNoHelpTopic, row, BuildingPressureColumn);
    if (m_chTestMode == QLatin1Char('D') && value > 0.0)
        return MakeProblem(Str::BuildingPressureMustBeNegative, CStringTable::Get(Str::BuildingPressureMustBeNegative),
                           zv::kNoHelpTopic, row, BuildingPressureColumn);
    return {};
}

// Flow is C·|p|^n: with C 100, n 0.5 and a fan pressure of 25 it is 500. The stored fan pressure
// loses its leading blanks as a side effect. An empty pressure clears the flow and returns false
// with no problem, so callers tell "nothing to compute" from "ring missing" through
// problem.Failed().
bool CManualDataEntryUK::ComputeRowFlow(int t, int row, Problem *problem)
{
    if (!IsRow(t, row))
        return false;
    QString &pressure = m_strFanPressure[t][row];
    pressure = WithoutLeadingBlanks(pressure);
    if (pressure.isEmpty()) {
        m_strFlow[t][row].clear();
        return false;
    }
    const int ring = m_nFanConfig[t][row];
    if (ring < 0) {
        pressure.clear();
        if (problem)
            *problem = MakeProblem(Str::RingConfigurationMustBeSet, CStringTable::Get(Str::RingConfigurationMustBeSet),
                                   zv::kNoHelpTopic, row, FanConfigColumn);
        return false;
    }
    double c = 0.0;
    double n = 0.0;
    // Without calibration, c stays 0, so the flow is 0, and GetRowState counts a zero flow as
    // missing.
    if (m_pFanCalibration) {
        m_pFanCalibration->SelectFanCoefficients(m_chFanCode, ring);
        c = m_pFanCalibration->m_dSelectedC;
        n = m_pFanCalibration->m_dSelectedN;
    }
    const double flow = c * std::pow(std::fabs(CellNumber(pressure)), n);
    // Fan 'B' on ring 4 keeps one decimal and every other case a whole number; the width-4 padding
    // is then stripped.
    const int decimals = (m_chFanCode == QLatin1Char('B') && ring == 4) ? 1 : 0;
    m_strFlow[t][row] = WithoutLeadingBlanks(CNumberText::FormatFixed(flow, decimals, 4));
    return true;
}

// Fan pressure and flow count only when they parse to non-zero, so "0" is the same as empty.
// Building "-50", ring "Open" and fan pressure "0" gives 3. A row with only a flow gives 1. A row
// whose flow alone is zero still counts as complete (0), since ValidateManualData recomputes the
// flow.
int CManualDataEntryUK::GetRowState(int t, int row) const
{
    if (!IsRow(t, row))
        return -1;
    const bool building = BuildingPressurePresent(m_strBuildingPressure[t][row].left(kMaxCellText));
    const bool ring = !m_strFanConfig[t][row].isEmpty();
    const bool fan = CellNumber(m_strFanPressure[t][row]) != 0.0;
    const bool flow = CellNumber(m_strFlow[t][row]) != 0.0;
    if (building && fan && flow)
        return 0;
    if (!building && !fan && !flow)
        return -1;
    if (!building)
        return 1;
    if (!ring)
        return 2;
    if (!fan)
        return 3;
    return 0;
}

// Fans '4', 'A' and 'B' warn above 105 and show 100 in the message; all others warn above 85 and
// show 80. A NaN never warns.
bool CManualDataEntryUK::CheckAdjustedPressureLimit(double adjustedPressure, QChar fanCode)
{
    const bool highLimit = fanCode == QLatin1Char('4') || fanCode == QLatin1Char('A') || fanCode == QLatin1Char('B');
    const double threshold = highLimit ? 105.0 : 85.0;
    if (!(adjustedPressure > threshold))
        return false;
    const QString text = CStringTable::Get(Str::WarnAdjustedPressureAboveLimit)
                             .replace(QStringLiteral("%d"), QString::number(highLimit ? 100 : 80));
    zv::CMessageService::Show(text, zv::kIconStop, zv::kButtonSetOk, zv::kNoHelpTopic, Str::WarnAdjustedPressureAboveLimit);
    return true;
}

// --- OK -------------------------------------------------------------------------------------

int CManualDataEntryUK::ValidateManualData(int t, Problem *problem)
{
    // Refusing leaves m_nRowCount at the rows accepted so far.
    if (t < 0 || t >= kDirectionCount)
        return -1;
    const auto refuse = [problem](const Problem &p) {
        if (problem)
            *problem = p;
        return -1;
    };
    m_nRowCount[t] = 0;
    m_dZeroFlowPre[t] = CellNumber(m_strPreZeroFlow);
    // A missing post-test value takes the pre-test value for the mean; a grid with readings is
    // refused later anyway while it is empty.
    m_dZeroFlowPost[t] = m_strPostZeroFlow.isEmpty() ? m_dZeroFlowPre[t] : CellNumber(m_strPostZeroFlow);
    const double zeroFlowMean = (m_dZeroFlowPre[t] + m_dZeroFlowPost[t]) / 2.0;

    // If every reading row is used, endRow stays one past the last reading and nothing is cleared
    // below.
    int endRow = kLastReading + 1;
    bool warned = false;
    for (int row = kFirstReading; row <= kLastReading; ++row) {
        const int state = GetRowState(t, row);
        // The first empty row ends the readings. Filled rows after it are cleared when the grid is
        // accepted.
        if (state == -1) {
            endRow = row;
            break;
        }
        if (state > 0) {
            // The focus goes to the first missing item the row state reports.
            const int column = state == 1 ? BuildingPressureColumn : state == 2 ? FanConfigColumn : FanPressureColumn;
            return refuse(MakeProblem(Str::RowIncomplete,
                                      CStringTable::Get(Str::RowIncomplete).replace(QStringLiteral("%d"), QString::number(row)),
                                      zv::kNoHelpTopic, row, column));
        }
        // A value whose cell check failed stays in its cell; it must not be taken now.
        Problem bad;
        // Only these two columns are checked here; the fan configuration column check only
        // rechecks the fan pressure.
        for (int column : {BuildingPressureColumn, FanPressureColumn})
            if (ValidateCell(t, row, column, &bad) == CellResult::Failed)
                return refuse(bad);
        bad = CheckBuildingPressureSign(t, row);
        if (bad.Failed())
            return refuse(bad);
        if (!ComputeRowFlow(t, row, &bad) && bad.Failed())
            return refuse(bad);
        ++m_nRowCount[t];
        // The warning is shown at most once per call. With building pressure -50 and zero flows 2
        // and 4, the mean is 3 and the adjusted value 53 stays below both limits.
        if (!warned)
            warned = CheckAdjustedPressureLimit(std::fabs(CellNumber(m_strBuildingPressure[t][row]) - zeroFlowMean),
                                                m_chFanCode);
    }
    // Zero-flow and environmental data are required only when there is at least one reading; their
    // problems focus the zero-flow button, except the environmental one.
    if (m_nRowCount[t] > 0) {
        Problem missing;
        missing.focusZeroFlowButton = true;
        if (m_strPreZeroFlow.isEmpty()) {
            missing.text = kPreZeroFlowMissing;
            return refuse(missing);
        }
        if (m_strPostZeroFlow.isEmpty()) {
            missing.text = kPostZeroFlowMissing;
            return refuse(missing);
        }
        if (m_pPages && !m_pPages->m_Environment.IsDataComplete(3)) {
            missing.text = kEnvironmentMissing;
            missing.focusZeroFlowButton = false;
            return refuse(missing);
        }
    }
    for (int row = endRow; row <= kLastReading; ++row)
        ClearRow(t, row);
    // Rows 0 and 21 take the zero-flow texts here; the import and the file writer read them from
    // these rows.
    m_strBuildingPressure[t][0] = m_strPreZeroFlow;
    m_strBuildingPressure[t][kPostTestRow] = m_strPostZeroFlow;
    m_nManualGauge[t] = 0;
    return 0;
}

bool CManualDataEntryUK::RowsReadyForImport(int t) const
{
    // Each of rows 1..count needs a building pressure and a ring; a count of 0 or above 20 is
    // never ready.
    const int rows = m_nRowCount[t];
    if (rows < 1 || rows > kLastReading)
        return false;
    for (int row = kFirstReading; row <= rows; ++row)
        if (!BuildingPressurePresent(m_strBuildingPressure[t][row]) || m_nFanConfig[t][row] < 0)
            return false;
    return true;
}

void CManualDataEntryUK::ImportDirection(int t)
{
    if (!m_pTestGraph)
        return;
    ManualEntryRows grid;
    // The row count is clamped to 0..20 so the loop never leaves the reading rows.
    const int rows = std::clamp(m_nRowCount[t], 0, kLastReading);
    for (int row = kFirstReading; row <= rows; ++row)
        grid.rows.push_back({m_strBuildingPressure[t][row], m_strFanPressure[t][row], m_nFanConfig[t][row]});
    grid.preTestZeroFlow = m_strBuildingPressure[t][0];
    grid.postTestZeroFlow = m_strBuildingPressure[t][kPostTestRow];
    grid.fanCode = m_chFanCode;
    // Without pages, the plus and minus zero-flow values are left as the grid struct has them.
    if (m_pPages) {
        const ManualZeroFlowRecord &record = m_pPages->m_Baseline.m_Record[t];
        grid.prePlus = record.PretestZeroFlowPlus;
        grid.preMinus = record.PretestZeroFlowMinus;
        grid.postPlus = record.PosttestZeroFlowPlus;
        grid.postMinus = record.PosttestZeroFlowMinus;
    }
    m_pTestGraph->ImportManualEntry(t, grid);
}

void CManualDataEntryUK::ImportIntoTestData()
{
    if (!m_pTestGraph)
        return;
    // The grid's readings become the run's test data, which the engine's thread reads.
    const CRunDataLock::Guard held(m_pTestGraph->DataLock());
    const int current = CurrentDirection();
    // The other direction is rebuilt only from a grid that holds its readings: its test data
    // may come from an automatic test or an older file that kept no grid rows.
    for (int t = 0; t < kDirectionCount; ++t)
        if (t == current || RowsReadyForImport(t))
            ImportDirection(t);
    // other is the direction that is not current, taking the directions as 0 and 1.
    const int other = 1 - current;
    // The other direction is marked completed when its first reading has a building pressure and
    // the graph holds points for it. When the current direction has no readings but the other
    // does, the other becomes current.
    if (BuildingPressurePresent(m_strBuildingPressure[other][kFirstReading]) && m_pTestGraph->m_nPointCount[other] > 0) {
        m_pTestGraph->m_nCompletedTests[other] = 1;
        if (m_nRowCount[current] <= 0 && m_nRowCount[other] > 0) {
            if (m_pPages) {
                m_pPages->m_TestSettings.SetCurrentDirection(other);
                m_pPages->m_TestSettings.m_nTestIndex = other;
            }
        }
    }
}

// --- test file ------------------------------------------------------------------------------

QString CManualDataEntryUK::MakeManualDataKey(int t, int row, bool newKeys)
{
    if (!newKeys)
        return QStringLiteral("Manual_Entry_Data_%1:").arg(row);
    return Prefix(t) + QStringLiteral("Manual_Entry_Data_Row_%1:").arg(row);
}

QString CManualDataEntryUK::BuildManualDataText(int t) const
{
    // Nothing is written when the first reading has no building pressure, or, below, when no
    // reading row has a ring.
    if (t < 0 || t >= kDirectionCount || m_strBuildingPressure[t][kFirstReading].isEmpty())
        return {};
    const QString prefix = Prefix(t);
    QString text;
    int readings = 0;
    for (int row = 0; row < kRows; ++row) {
        // Rows 0 and 21 are always written, with ring -1 and "0.0" for fan pressure and flow. A
        // reading row without a ring is left out even if it holds a building pressure.
        const bool zeroFlow = row == 0 || row == kPostTestRow;
        if (!zeroFlow && m_nFanConfig[t][row] == kNoRing)
            continue;
        if (!zeroFlow)
            ++readings;
        text += MakeManualDataKey(t, row, true) + QLatin1Char(' ') +
                QString::number(zeroFlow ? kNoRing : m_nFanConfig[t][row]) + QLatin1Char(' ') +
                FileLineValue(m_strBuildingPressure[t][row]) + QLatin1Char(' ') +
                (zeroFlow ? QStringLiteral("0.0") : FileLineValue(m_strFanPressure[t][row])) + QLatin1Char(' ') +
                (zeroFlow ? QStringLiteral("0.0") : FileLineValue(m_strFlow[t][row])) + QLatin1Char('\n');
    }
    if (readings == 0)
        return {};
    // The gauge line follows the rows of its direction.
    text += prefix + QStringLiteral("Manual_Gauge: ") + QString::number(m_nManualGauge[t]) + QLatin1Char('\n');
    return text;
}

// Rows absent from the file keep their earlier contents. The fan code comes from the pages when
// they are linked, because PrepareForOpening may not have run yet.
void CManualDataEntryUK::LoadManualData(const CFileTextIndex &file, int fileVersion)
{
    const bool newKeys = fileVersion > kNewKeyVersion;
    const QChar fanCode = m_pPages ? m_pPages->m_EquipmentInfo.m_chFanCode : m_chFanCode;
    for (int t = 0; t < kDirectionCount; ++t) {
        // The older key set has the current direction only.
        if (!newKeys && t != (CurrentDirection()))
            continue;
        for (int row = 0; row < kRows; ++row) {
            const QString value = file.GetValue(MakeManualDataKey(t, row, newKeys));
            if (value.isEmpty())
                continue;
            // Fields are ended by a blank; the last one is all that remains. A row is filled
            // only up to its first missing blank.
            qsizetype blank = value.indexOf(QLatin1Char(' '));
            if (blank < 0)
                continue;
            const int ring = CNumberText::ParseInt(QStringView(value).left(blank));
            // An index from the file outside the fan rings is no ring at all.
            m_nFanConfig[t][row] = (ring >= kNoRing && ring <= 5) ? ring : kNoRing;
            m_strFanConfig[t][row] = RingText(m_nFanConfig[t][row], fanCode);
            qsizetype from = blank + 1;
            blank = value.indexOf(QLatin1Char(' '), from);
            if (blank < 0)
                continue;
            m_strBuildingPressure[t][row] = value.mid(from, blank - from);
            // The zero-flow texts are shared, so with both directions present the last direction
            // read sets them.
            if (row == 0)
                m_strPreZeroFlow = m_strBuildingPressure[t][row];
            if (row == kPostTestRow)
                m_strPostZeroFlow = m_strBuildingPressure[t][row];
            from = blank + 1;
            blank = value.indexOf(QLatin1Char(' '), from);
            if (blank < 0)
                continue;
            m_strFanPressure[t][row] = value.mid(from, blank - from);
            m_strFlow[t][row] = value.mid(blank + 1);
        }
        const QString gauge = file.GetValue(newKeys ? Prefix(t) + QStringLiteral("Manual_Gauge:")
                                                    : QStringLiteral("Manual_Gauge:"));
        // Only an exact "0" gives 0; any other text, or a missing key, gives 1.
        m_nManualGauge[t] = gauge == QStringLiteral("0") ? 0 : 1;
    }
}
