/*
 * Builds the station tables of both directions, answers which directions hold tests, and keeps the
 * record of points the file lacked or could not give. FindStations pairs zero-flow readings into
 * station start and length entries, which FitAllStations then reads, while NumberStations labels
 * the closing readings. CopyData gives a report a snapshot that keeps its links to the shared
 * objects. CanAddPoint and CanStartStation tell the user when a direction is full before a caller
 * adds to it.
 */
#include "calc/CTestDataModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/CNumberText.h"
#include "platform/CMessageService.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"

CTestDataModel::CTestDataModel()
{
    m_pMath = &m_OwnMath;
    m_pPages = &m_OwnPages;
    // A flow factor of 1.0 leaves flows unscaled if a fit runs before any factor has been
    // computed.
    for (auto &direction : m_dFlowFactor)
        std::fill(std::begin(direction), std::end(direction), 1.0);
    for (int t = 0; t < kDirectionCount; ++t)
        for (int s = 0; s < kMaxTests; ++s) {
            // A start of -1 marks a station that FindStations has not found.
            m_nStationStart[t][s] = -1;
            std::fill(std::begin(m_dBaselinePre[t][s]), std::end(m_dBaselinePre[t][s]), kNoBaselineValue);
            std::fill(std::begin(m_dBaselinePost[t][s]), std::end(m_dBaselinePost[t][s]), kNoBaselineValue);
        }
}

std::unique_ptr<CTestDataModel> CTestDataModel::CopyData() const
{
    auto copy = std::make_unique<CTestDataModel>();
    static_cast<TestDataRecords &>(*copy) = *this;
    // A link to this model's own stand-in goes to the copy's, which holds the same.
    copy->m_OwnMath = m_OwnMath;
    copy->m_OwnPages = m_OwnPages;
    copy->m_pMath = m_pMath == &m_OwnMath ? &copy->m_OwnMath : m_pMath;
    copy->m_pPages = m_pPages == &m_OwnPages ? &copy->m_OwnPages : m_pPages;
    copy->m_pFanCalibration = m_pFanCalibration;
    return copy;
}

// Returns 2 for both directions, 0 for pressurisation only, 1 for depressurisation only and -1 for
// neither.
int CTestDataModel::GetTestsPresent() const
{
    const bool pressurisation = m_nCompletedTests[0] > 0;
    const bool depressurisation = m_nCompletedTests[1] > 0;
    if (pressurisation && depressurisation)
        return 2;
    if (pressurisation)
        return 0;
    if (depressurisation)
        return 1;
    return -1;
}

bool CTestDataModel::OtherDirectionHasTests(int currentDirection) const
{
    // Any value other than 0 is treated as direction 1, so it checks direction 0.
    const int other = currentDirection == 0 ? 1 : 0;
    return m_nCompletedTests[other] > 0;
}

// The first zero-flow reading of each pair opens a station and the second closes it, with an
// inclusive length. Example: zero-flow readings at 4 and 9 give start 4 and length 6. An unpaired
// last opening keeps its start with length 0.
void CTestDataModel::FindStations()
{
    for (int t = 0; t < kDirectionCount; ++t) {
        std::fill(std::begin(m_nStationStart[t]), std::end(m_nStationStart[t]), -1);
        std::fill(std::begin(m_nStationLength[t]), std::end(m_nStationLength[t]), 0);
        int station = 0;
        bool expectOpening = true;
        const int count = std::clamp(m_nPointCount[t], 0, kMaxPoints);
        for (int i = 0; i < count && station < kMaxTests; ++i) {
            if (m_nRingCode[t][i] != kZeroFlowRing)
                continue;
            if (expectOpening) {
                m_nStationStart[t][station] = i;
                expectOpening = false;
            } else {
                m_nStationLength[t][station] = i - m_nStationStart[t][station] + 1;
                ++station;
                expectOpening = true;
            }
        }
    }
}

// A zero-flow reading that follows data closes a station and gets the next number. One with no
// data since the last zero-flow reading is an opening and gets -1, and data points stay 0.
// Example: Z D D Z Z D Z gives -1, 0, 0, 1, -1, 0, 2.
void CTestDataModel::NumberStations(int t)
{
    if (t < 0 || t >= kDirectionCount)
        return;
    std::fill(std::begin(m_nStationNumber[t]), std::end(m_nStationNumber[t]), 0);
    int number = 0;
    bool dataSeen = false;
    const int count = std::clamp(m_nPointCount[t], 0, kMaxPoints);
    for (int i = 0; i < count; ++i) {
        if (m_nRingCode[t][i] != kZeroFlowRing) {
            dataSeen = true;
        } else if (dataSeen) {
            m_nStationNumber[t][i] = ++number;
            dataSeen = false;
        } else {
            m_nStationNumber[t][i] = -1;
        }
    }
}

// Fan codes '3', '4' and '5' label rings 1..5 as A..E, and other fans label rings 1..4 by number.
// Any other ring gets the Open text.
QString CTestDataModel::GetRingLabel(int ring, QChar fanCode)
{
    const bool blowerFan = fanCode == QLatin1Char('3') || fanCode == QLatin1Char('4') || fanCode == QLatin1Char('5');
    if (blowerFan && ring >= 1 && ring <= 5)
        return QString(QChar(u'A' + ring - 1));
    if (!blowerFan && ring >= 1 && ring <= 4)
        return QString::number(ring);
    return CStringTable::Get(Str::Open);
}

bool CTestDataModel::IsDepressurization(int t) const
{
    return m_pPages->TestModeLetter(t) == QLatin1Char('D');
}

void CTestDataModel::MarkUnread(int t, int i, PointState state, const QString &text)
{
    if (t < 0 || t >= kDirectionCount || i < 0 || i >= kMaxPoints)
        return;
    m_PointState[t][i] = state;
    m_strUnreadPoint[t][i] = text;
    constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();
    // NaN values fail the finiteness checks in the fit, so this point takes no part in any curve.
    for (double *value : {&m_dPointTarget[t][i], &m_dBuildingPressure[t][i], &m_dFanPressure[t][i], &m_dFlow[t][i],
                          &m_dBuildingPressureSD[t][i], &m_dFlowSD[t][i]})
        *value = kUnknown;
    for (int z = kFirstZone; z <= kLastZone; ++z)
        m_dZonePressure[t][z][i] = m_dZonePressureSD[t][z][i] = kUnknown;
}

void CTestDataModel::ForgetUnreadLines(int t)
{
    if (t < 0 || t >= kDirectionCount)
        return;
    // Only the states and saved texts are reset. Values stay NaN until new readings overwrite
    // them.
    std::fill(std::begin(m_PointState[t]), std::end(m_PointState[t]), PointState::Read);
    for (QString &text : m_strUnreadPoint[t])
        text.clear();
    m_UnreadStationLines[t].clear();
}

bool CTestDataModel::CanAddPoint(int t) const
{
    if (t >= 0 && t < kDirectionCount && m_nPointCount[t] < kMaxPoints)
        return true;
    zv::CMessageService::Show(QStringLiteral("This test already holds %1 readings, the most one test direction can "
                                             "hold.\n\nThe test cannot take any further readings.")
                                  .arg(kMaxPoints),
                              zv::kIconStop);
    return false;
}

bool CTestDataModel::CanStartStation(int t) const
{
    // A station needs its opening and closing zero-flow readings and at least one point.
    if (t >= 0 && t < kDirectionCount && m_nCompletedTests[t] < kMaxTests && m_nPointCount[t] + 3 <= kMaxPoints)
        return true;
    zv::CMessageService::Show(QStringLiteral("This test direction already holds %1 tests or %2 readings, the most "
                                             "it can hold.\n\nNo further test can be started in this direction.")
                                  .arg(kMaxTests)
                                  .arg(kMaxPoints),
                              zv::kIconStop);
    return false;
}

QString CTestDataModel::GetValueFormat(const QString &format, int t) const
{
    // Only fan code 'B' qualifies, and only when every non-zero-flow reading is on ring 4 and at
    // least one such reading exists.
    if (t < 0 || t >= kDirectionCount || !m_pPages || m_pPages->FanCode() != QLatin1Char('B'))
        return {};
    const int count = std::clamp(m_nPointCount[t], 0, kMaxPoints);
    bool anyReading = false;
    for (int i = 0; i < count; ++i) {
        if (m_nRingCode[t][i] == kZeroFlowRing)
            continue;
        if (m_nRingCode[t][i] != 4)
            return {};
        anyReading = true;
    }
    if (!anyReading)
        return {};
    // Example: "%.0f" becomes "%.1f". A format without ".0f" comes back unchanged.
    return QString(format).replace(QStringLiteral(".0f"), QStringLiteral(".1f"));
}
