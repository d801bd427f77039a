// The checks of a test against the rules of the test standard: warnings for the operator
// and numbered deviation entries for the report.
#include <algorithm>
#include <cmath>

#include "common/CNumberText.h"
#include "calc/CFanCoefficients.h"
#include "calc/CTestDataModel.h"
#include "calc/CTestResults.h"
#include "platform/CMessageService.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"

namespace {
// Deviation slots written by these checks.
enum DeviationCode {
    // Each value is the slot index handed to AddDeviation, so changing a number moves its entry to
    // another slot of the deviation list.
    kDevExponent = 0,
    kDevCorrelation = 1,
    kDevFanOffPressure = 2,
    kDevFiveTimesFanOff = 3,
    kDevPressureInterval = 4,
    kDevMaximumBelow35 = 5,
    kDevEnvelopeArea = 6,
    kDevTooFewPoints = 7,
    kDevCalibrationCoefficients = 13,
    kDevAccreditation = 14,
    kDevWindSpeed = 27,
};

QString FormatWithNumber(const QString &format, double value)
{
    return CNumberText::Format(format, value);
}

// A separator goes only between warnings: an empty message takes the warning alone, so two
// warnings read first, separator, second.
void AppendWarning(QString *message, const QString &warning)
{
    if (!message->isEmpty())
        *message += CTestDataModel::WarningSeparator();
    *message += warning;
}

void ShowWarning(const QString &message)
{
    zv::CMessageService::Show(message, zv::kIconStop, zv::kButtonSetOk, zv::kNoHelpTopic);
}
} // namespace

QString CTestDataModel::WarningSeparator()
{
    // Two CR-LF breaks on each side of the string table's And text, so the word stands on its own
    // line between blank lines.
    return QStringLiteral("\r\n\r\n") + CStringTable::Get(Str::And) + QStringLiteral("\r\n\r\n");
}

// Tracks the smallest and largest magnitude over the finite readings (1000 and 0 when there are
// none) and, for each reading, the distance down to the nearest smaller one. A distance over 10
// and under 100 becomes the gap, and the last such one in index order is returned, not the
// largest. Example: 10, 20, 35, 50 give no distance, 10, 15 and 15, so the gap is 15, smallest 10,
// largest 50.
double CTestDataModel::FindPressureGap(const double *pressures, int count, double *smallest, double *largest)
{
    *smallest = 1000.0;
    *largest = 0.0;
    double gap = 0.0;
    for (int i = 0; i < count; ++i) {
        const double a = std::fabs(pressures[i]);
        if (!std::isfinite(a))
            continue; // a reading the file could not give
        *smallest = std::min(*smallest, a);
        *largest = std::max(*largest, a);
        double distance = 100.0;
        for (int j = 0; j < count; ++j) {
            const double b = std::fabs(pressures[j]);
            if (j != i && b < a && a - b < distance)
                distance = a - b;
        }
        if (distance >= 100.0)
            distance = 0.0;
        if (distance > 10.0)
            gap = distance;
    }
    return gap;
}

void CTestDataModel::CheckTargetPlan(const double *targets, int count)
{
    double smallest = 0.0;
    double largest = 0.0;
    const bool marked = FindPressureGap(targets, count, &smallest, &largest) > 0.0;
    QString message;
    if (marked && count > 1)
        message = CStringTable::Get(Str::WarnTargetIntervalOver10);
    // Fewer than seven targets and a highest target under 50 each add their own warning; with no
    // finite target largest stays 0, so the under-50 warning shows.
    if (count < 7)
        AppendWarning(&message, CStringTable::Get(Str::WarnFewerThanSevenPoints));
    if (largest < 50.0)
        AppendWarning(&message,
                      CStringTable::Get(Str::WarnMaxTargetBelow50));
    if (!message.isEmpty())
        ShowWarning(message);
}

void CTestDataModel::CheckTestAgainstStandard(bool show, int t, int s, bool resultsCurrent)
{
    // An out-of-range direction or test index returns before anything is recorded or shown.
    if (t < 0 || t >= kDirectionCount || s < 0 || s >= kMaxTests)
        return;
    // Results are recomputed for the direction unless the caller says they are current, before the
    // validity flags further down are read.
    if (m_pResults && !resultsCurrent)
        m_pResults->ComputeTestResults(t);
    // The station's first and last entries are left out: a start of 4 with length 10 checks points
    // 5 to 12, eight of them, and the count is cut so the range ends before kMaxPoints; a negative
    // start or no points returns without recording.
    const int first = m_nStationStart[t][s] + 1;
    const int points = std::min(m_nStationLength[t][s] - 2, kMaxPoints - first);
    if (points <= 0 || first <= 0)
        return;

    // When the page keeps a list for this test, each listed slot is first given an empty entry
    // before the failing checks write theirs; the fan-off slot is left to CheckZeroFlowPressure.
    if (m_pPages->HasDeviationList(t, s)) {
        for (int code : {kDevExponent, kDevCorrelation, kDevFiveTimesFanOff, kDevPressureInterval,
                         kDevMaximumBelow35, kDevEnvelopeArea, kDevTooFewPoints, kDevCalibrationCoefficients,
                         kDevWindSpeed})
            m_pPages->AddDeviation(code, QString(), t, s);
    }

    double smallest = 0.0;
    double largest = 0.0;
    const double gap = FindPressureGap(&m_dBuildingPressure[t][first], points, &smallest, &largest);
    // Only readings count: a point the file could not give has no pressure.
    int readings = 0;
    for (int i = first; i < first + points; ++i)
        readings += IsReading(t, i) ? 1 : 0;

    bool defaultCoefficients = false;
    // A point with a ring code of 0 or more whose ring has no custom coefficient or exponent for
    // the store's selected fan (m_nFanIndex) leads to the calibration deviation at the end.
    if (m_pFanCalibration) {
        for (int i = first; i < first + points; ++i)
            if (m_nRingCode[t][i] >= 0 && !m_pFanCalibration->HasCustomRingCalibration(m_nRingCode[t][i]))
                defaultCoefficients = true;
    }

    // The warnings are put together only when they are shown: a recheck of every test
    // shows none.
    QString message;
    // A gap counts only when more than one point is a reading; the deviation is recorded whether
    // or not show is set.
    if (gap > 0.0 && readings > 1) {
        m_pPages->AddDeviation(kDevPressureInterval,
                               CNumberText::Format("Pressure difference [%.1f Pa] outside acceptable limits.", gap), t, s);
        if (show)
            message = CStringTable::Get(Str::WarnBuildingIntervalOver10);
    }
    if (readings < 7) {
        m_pPages->AddDeviation(kDevTooFewPoints, QStringLiteral("Minimum number of building envelope Δp's not taken."),
                               t, s);
        if (show)
            AppendWarning(&message, CStringTable::Get(Str::WarnFewerThanSevenPoints));
    }
    // Only the 35 to 50 band warns here; below 35 gets its own deviation and warning in the next
    // group.
    if (show && largest >= 35.0 && largest < 50.0)
        AppendWarning(&message, CStringTable::Get(Str::WarnMaxBuildingPressureBelow50));
    if (show && !message.isEmpty())
        ShowWarning(message);

    // The worst of the four fan-off pressures by magnitude. Example: a fan-off of 2.1 needs the
    // smallest building pressure at 10.5 or above, so a smallest of 8 records the deviation; with
    // no finite reading smallest stays 1000 and the check passes.
    const double fanOff = std::max({std::fabs(m_dZeroFlowPlusPre[t][s]), std::fabs(m_dZeroFlowMinusPre[t][s]),
                                    std::fabs(m_dZeroFlowPlusPost[t][s]), std::fabs(m_dZeroFlowMinusPost[t][s])});
    message.clear();
    if (5.0 * fanOff > smallest) {
        m_pPages->AddDeviation(kDevFiveTimesFanOff,
                               QStringLiteral("Minimum building pressure not 5 times fan-off pressure."), t, s);
        if (show)
            message = CStringTable::Get(Str::WarnLowestPressureBelowFiveTimesZeroFlow);
    }
    if (largest < 35.0) {
        m_pPages->AddDeviation(kDevMaximumBelow35, QStringLiteral("Maximum corrected building Δp below 35 Pa."), t, s);
        if (show)
            AppendWarning(&message, CStringTable::Get(Str::WarnMaxBuildingPressureBelow35));
    }
    if (show && !message.isEmpty())
        ShowWarning(message);

    message.clear();
    // Both checks need results that exist and mark the value valid; without m_pResults neither
    // deviation is recorded.
    const bool exponentValid = m_pResults && m_pResults->m_TestResults[t][RQ_FlowExponent].m_bValid;
    const bool correlationValid = m_pResults && m_pResults->m_TestResults[t][RQ_Correlation].m_bValid;
    // Passing range is 0.5 to 1.0 inclusive; the deviation shows the station's n, while the
    // warning shows the direction's m_dTestN.
    if (exponentValid && (m_dStationN[t][s] < 0.5 || m_dStationN[t][s] > 1.0)) {
        m_pPages->AddDeviation(kDevExponent,
                               CNumberText::Format("n value [%.3f] outside acceptable limits.", m_dStationN[t][s]), t, s);
        if (show)
            message = FormatWithNumber(CStringTable::Get(Str::WarnExponentOutOfRange), m_dTestN[t]);
    }
    // readings + 2 < 12 means fewer than 10 readings: 9 records the deviation, 10 does not. No
    // warning is shown for wind.
    if ((m_dWindSpeedPre[t][s] > 3.0 || m_dWindSpeedPost[t][s] > 3.0) && readings + 2 < 12)
        m_pPages->AddDeviation(kDevWindSpeed,
                               QStringLiteral("Wind speed in excess of 3m/s - 10 or more readings have not been taken."),
                               t, s);
    // r is squared first: r = 0.989 gives r² ≈ 0.978, under 0.98, so the deviation is recorded.
    const double stationR2 = m_dStationR[t][s] * m_dStationR[t][s];
    if (correlationValid && stationR2 < 0.98) {
        m_pPages->AddDeviation(kDevCorrelation, CNumberText::Format("r² value [%.3f] outside acceptable limits.", stationR2),
                               t, s);
        if (show)
            AppendWarning(&message, FormatWithNumber(CStringTable::Get(Str::WarnLowCoefficientOfDetermination),
                                                     m_dTestR[t] * m_dTestR[t]));
    }
    if (show && !message.isEmpty())
        ShowWarning(message);

    // Envelope area and accreditation are recorded against test 0, station 0 whatever t and s are,
    // and neither is shown as a warning.
    if (!m_pPages->EnvelopeAreaVerified())
        m_pPages->AddDeviation(kDevEnvelopeArea, QStringLiteral("Envelope area not verified."), 0, 0);
    if (m_pPages->AccreditationScheme().isEmpty() || m_pPages->RegistrationNumber().isEmpty())
        m_pPages->AddDeviation(kDevAccreditation, QStringLiteral("Engineer's accreditation must be verified."), 0, 0);
    if (defaultCoefficients)
        m_pPages->AddDeviation(kDevCalibrationCoefficients,
                               QStringLiteral("Equipment specific calibration coefficients have not been used."), t, s);
}

// Records the fan-off deviation, or an empty entry when the page keeps a list and both phases
// pass, and with show names the failing phases in a warning.
void CTestDataModel::CheckZeroFlowPressure(bool show, double plusPre, double minusPre, double plusPost,
                                           double minusPost, int t, int s)
{
    if (t < 0 || t >= kDirectionCount || s < 0 || s >= kMaxTests)
        return;
    // Returns 0 for a passing pair, else whichever of minus and plus is larger in magnitude, with
    // its sign: plus 3, minus -7 gives -7.
    const auto outside = [](double plus, double minus) {
        if (!(minus < -5.0 || plus > 5.0))
            return 0.0;
        return std::fabs(minus) > plus ? minus : plus;
    };
    const double before = outside(plusPre, minusPre);
    const double after = outside(plusPost, minusPost);
    if (before != 0.0 || after != 0.0) {
        // On equal magnitudes the after value is used; the deviation text shows it with two
        // decimals.
        const double worst = std::fabs(before) > std::fabs(after) ? before : after;
        m_pPages->AddDeviation(kDevFanOffPressure,
                               CNumberText::Format("Fan-off pressure [%.2f] outside acceptable limits.", worst), t, s);
    } else if (m_pPages->HasDeviationList(t, s)) {
        m_pPages->AddDeviation(kDevFanOffPressure, QString(), t, s);
    }
    if (show && (before != 0.0 || after != 0.0)) {
        const QString preTest = CStringTable::Get(Str::PreTest);
        const QString postTest = CStringTable::Get(Str::PostTest);
        QString phase;
        if (before != 0.0 && after != 0.0)
            phase = preTest + QLatin1Char(' ') + CStringTable::Get(Str::And) + QLatin1Char(' ') + postTest;
        else
            phase = before != 0.0 ? preTest : postTest;
        const QString format = CStringTable::Get(Str::WarnZeroFlowPressureLimit);
        QString text = format;
        // Every %s in the table's format gets the phase text; the format never goes through a
        // printf-style call.
        text.replace(QStringLiteral("%s"), phase);
        ShowWarning(text);
    }
}

// Only the first empty field is reported: building preparation is checked before test deviations,
// its control id goes to emptyField and a caution box is shown; both filled gives 0 and true.
bool CTestDataModel::CheckPreparationFields(const QString &buildingPreparation, const QString &testDeviations,
                                            int *emptyField) const
{
    // Controls of the testing conditions page.
    constexpr int kBuildingPreparationEdit = 1051;
    constexpr int kTestDeviationsEdit = 1054;
    QString message;
    if (buildingPreparation.isEmpty()) {
        message = QStringLiteral("Building Preparation Field Must Be Completed.");
        *emptyField = kBuildingPreparationEdit;
    } else if (testDeviations.isEmpty()) {
        message = QStringLiteral("Test Deviation Field Must Be Completed.\r\n\r\nEnter 'None' if none present.");
        *emptyField = kTestDeviationsEdit;
    } else {
        *emptyField = 0;
        return true;
    }
    zv::CMessageService::Show(message, zv::kIconCaution, zv::kButtonSetOk, zv::kNoHelpTopic);
    return false;
}
