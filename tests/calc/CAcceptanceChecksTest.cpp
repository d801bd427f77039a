/*
 * Tests the acceptance checks of CTestDataModel against a standard's limits, such as target plans,
 * pressure gaps, highest and fan-off pressures, point counts, wind, the fitted exponent and
 * correlation, and preparation fields. The fixture links a data model, page values, fan
 * coefficients and results to each other. It builds stations by writing point rows straight into
 * test slot 0, bracketed by zero-flow rows, before calling FindStations. Findings come out either
 * as deviation texts in the page values, keyed by entry number, test and station, or as message
 * boxes, which the scripted messages answer with OK and record for Asked to search.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "calc/CFanCoefficients.h"
#include "calc/CTestDataModel.h"
#include "calc/CTestResults.h"
#include "tests/calc/CalcFixtures.h"
#include "tests/support/CScriptedMessages.h"

namespace {
class AcceptanceChecks : public ::testing::Test {
protected:
    // The model reaches pages, fan coefficients and results through these pointers, and results
    // point back to the model. Each must point at a live object before a check runs.
    void SetUp() override
    {
        // Every message box is answered OK and recorded, so no check waits for a user.
        m_messages.AnswerAllWith(zv::kIdOk);
        m_pages.m_strScheme = QStringLiteral("Scheme");
        m_pages.m_strRegistrationNumber = QStringLiteral("R1");
        m_data.m_pPages = &m_pages;
        m_data.m_pFanCalibration = &m_fans;
        m_data.m_pResults = &m_results;
        m_results.m_pTestGraph = &m_data;
    }

    // A station whose flows follow 100·ΔP^0.65 at the given building pressures.
    void StationAt(std::initializer_list<double> pressures, double zeroFlow = 0.0)
    {
        // Each row holds the pressure, a flow from the power law measured from zeroFlow, and the
        // absolute pressure as its target. For example, 40 Pa with zeroFlow 0 gives 100·40^0.65 ≈
        // 1100.
        std::vector<PointRow> points;
        for (double p : pressures)
            points.push_back({p, 100 * std::pow(std::fabs(p - zeroFlow), 0.65), std::fabs(p)});
        AddStation(points, zeroFlow);
    }
    void AddStation(const std::vector<PointRow> &points, double zeroFlow)
    {
        CTestDataModel &d = m_data;
        const int t = 0;
        // Appends one row at zeroFlow marked kZeroFlowRing, taking the next point index of test 0.
        const auto zero = [&]() {
            const int i = d.m_nPointCount[t]++;
            d.m_dBuildingPressure[t][i] = zeroFlow;
            d.m_nRingCode[t][i] = kZeroFlowRing;
        };
        // Zero-flow rows go both before and after the station's points, bracketing them.
        zero();
        for (const PointRow &p : points) {
            const int i = d.m_nPointCount[t]++;
            d.m_dBuildingPressure[t][i] = p.pressure;
            d.m_dFlow[t][i] = p.flow;
            d.m_dPointTarget[t][i] = p.target;
            d.m_nRingCode[t][i] = 1;
        }
        zero();
        // Each station takes the next completed-test slot s, whose pre and post temperatures and
        // barometric pressure are fixed at 20 and 101325.
        const int s = d.m_nCompletedTests[t]++;
        d.m_dIndoorTempPre[t][s] = d.m_dIndoorTempPost[t][s] = 20;
        d.m_dOutdoorTempPre[t][s] = d.m_dOutdoorTempPost[t][s] = 20;
        d.m_dBaroPressurePre[t][s] = d.m_dBaroPressurePost[t][s] = 101325;
        // FindStations runs after every append, so a second StationAt call yields station 1
        // alongside station 0.
        d.FindStations();
    }
    // True when any recorded message text contains part.
    bool Asked(const QString &part) const
    {
        for (const auto &request : m_messages.Asked())
            if (request.text.contains(part))
                return true;
        return false;
    }

    CScriptedMessages m_messages;
    CTestPageValues m_pages;
    CFanCoefficients m_fans;
    CTestResults m_results;
    CTestDataModel m_data;
};

const double kEightTargets[] = {25, 30, 35, 40, 45, 50, 55, 60};
} // namespace

TEST_F(AcceptanceChecks, TargetPlanWarnings)
{
    // A gap warns only above 10 and below 100, so 25→40 (15) warns but 20→150 (130) does not. The
    // count warning means fewer than seven targets, and below50 means the highest target is under
    // 50. For example, {10, 25, 30, 35, 40} trips all three.
    const struct {
        const char *name;
        std::vector<double> targets;
        bool interval, count, below50;
    } cases[] = {
        {"FiveApart", {25, 30, 35, 40, 45, 50, 55, 60}, false, false, false},
        {"FifteenGap", {25, 40, 50, 60, 70, 80, 90}, true, false, false},
        {"SixTargets", {25, 30, 35, 40, 45, 50}, false, true, false},
        {"HighestBelow50", {15, 20, 25, 30, 35, 40, 45}, false, false, true},
        {"AllThree", {10, 25, 30, 35, 40}, true, true, true},
        {"HundredApartIsNotSeen", {20, 150}, false, true, false},
    };
    for (const auto &c : cases) {
        m_messages.Clear();
        m_data.CheckTargetPlan(c.targets.data(), static_cast<int>(c.targets.size()));
        EXPECT_EQ(Asked(QStringLiteral("interval between target")), c.interval) << c.name;
        EXPECT_EQ(Asked(QStringLiteral("Less than seven")), c.count) << c.name;
        EXPECT_EQ(Asked(QStringLiteral("maximum target pressure")), c.below50) << c.name;
        // However many warnings a plan trips, they come in at most one box.
        EXPECT_LE(m_messages.Asked().size(), 1u) << c.name;
    }
    m_messages.Clear();
    const double all[] = {10, 25, 30, 35, 40};
    m_data.CheckTargetPlan(all, 5);
    ASSERT_EQ(m_messages.Asked().size(), 1u);
    // With all three warnings, the single box joins them with two separators.
    EXPECT_EQ(m_messages.Asked()[0].text.count(QStringLiteral("\r\n\r\nand\r\n\r\n")), 2);
}

TEST_F(AcceptanceChecks, PressureGapIsTheLastOneFoundInPointOrder)
{
    double smallest = 0, largest = 0;
    const double p[] = {60, 50, 45, 30, 25, 20, 15};
    // The adjacent differences are 10, 5, 15, 5, 5 and 5. Only 45→30 exceeds 10, so 15 is
    // returned, with the smallest (15) and largest (60) pressures written out.
    EXPECT_DOUBLE_EQ(CTestDataModel::FindPressureGap(p, 7, &smallest, &largest), 15.0);
    EXPECT_EQ(smallest, 15);
    EXPECT_EQ(largest, 60);
    const double q[] = {10, 22, 40, 50}; // gaps 12 then 18
    // Both 12 and 18 exceed 10, and the later pair's difference is the one returned.
    EXPECT_DOUBLE_EQ(CTestDataModel::FindPressureGap(q, 4, &smallest, &largest), 18.0);
    const double exact[] = {10, 20, 20, 30};
    // Differences of exactly 10 do not count, and with no gap the result is 0.
    EXPECT_EQ(CTestDataModel::FindPressureGap(exact, 4, &smallest, &largest), 0.0);
    const double negative[] = {-15, -30};
    // Negative pressures still give a positive gap of 15.
    EXPECT_EQ(CTestDataModel::FindPressureGap(negative, 2, &smallest, &largest), 15.0);
}

// Each limit on both sides of its boundary, with the standard's own numbers.
TEST_F(AcceptanceChecks, LimitsOnBothSidesOfTheirBoundary)
{
    // A gap is a distance above 10 Pa and below 100 Pa.
    double smallest = 0, largest = 0;
    const struct {
        double low, high, gap;
    } gaps[] = {{10, 20, 0}, {10, 20.1, 10.1}, {10, 109.9, 99.9}, {10, 110, 0}};
    for (const auto &g : gaps) {
        const double p[] = {g.low, g.high};
        EXPECT_NEAR(CTestDataModel::FindPressureGap(p, 2, &smallest, &largest), g.gap, 1e-9) << g.low << "-" << g.high;
    }

    // The highest building pressure: below 35 is a deviation, 35 up to below 50 a warning.
    const struct {
        double highest;
        bool deviation, warning50;
    } highest[] = {{34.9, true, false}, {35.0, false, true}, {49.9, false, true}, {50.0, false, false}};
    for (const auto &h : highest) {
        // Fresh page values for each case keep earlier deviations from carrying over.
        CTestPageValues pages;
        pages.m_strScheme = m_pages.m_strScheme;
        pages.m_strRegistrationNumber = m_pages.m_strRegistrationNumber;
        m_data.m_pPages = &pages;
        // Zeroing the counts makes StationAt rebuild station 0 instead of appending station 1.
        m_data.m_nPointCount[0] = m_data.m_nCompletedTests[0] = 0;
        m_messages.Clear();
        // Five points 5 Pa apart end at the tested highest; for example, 34.9 gives 14.9 up to
        // 34.9.
        StationAt({h.highest - 20, h.highest - 15, h.highest - 10, h.highest - 5, h.highest});
        m_data.CheckTestAgainstStandard(true, 0, 0);
        // Entry 5 is set only below 35, while the warning box appears only from 35 up to below 50.
        EXPECT_EQ(!pages.Deviation(5, 0, 0).isEmpty(), h.deviation) << h.highest;
        EXPECT_EQ(Asked(QStringLiteral("less than 50 Pascals but greater than 35")), h.warning50) << h.highest;
    }
    // The local page values die with each pass, so the model is pointed back at the fixture's
    // pages.
    m_data.m_pPages = &m_pages;

    // Fan-off pressures: 5 Pa and -5 Pa pass, a hundredth beyond does not.
    const struct {
        double plus, minus;
        const char *text;
    } zeroFlow[] = {{5.0, -5.0, nullptr}, {5.01, -1, "Fan-off pressure [5.01] outside acceptable limits."},
                    {1, -5.01, "Fan-off pressure [-5.01] outside acceptable limits."}};
    for (const auto &z : zeroFlow) {
        CTestPageValues pages;
        m_data.m_pPages = &pages;
        // With show false only the entry is written; a value past ±5 is named with two decimals.
        m_data.CheckZeroFlowPressure(false, z.plus, z.minus, 0, 0, 0, 0);
        EXPECT_EQ(pages.Deviation(2, 0, 0), z.text ? QString::fromUtf8(z.text) : QString()) << z.plus << " " << z.minus;
    }
    m_data.m_pPages = &m_pages;
}

TEST_F(AcceptanceChecks, IntervalAndPointCount)
{
    StationAt({60, 50, 45, 30, 25, 20, 15});
    m_data.CheckTestAgainstStandard(true, 0, 0);
    // The single 15 Pa gap (45→30) is written with one decimal. Seven points leave entry 7 empty,
    // and the interval is also raised in a box.
    EXPECT_EQ(m_pages.Deviation(4, 0, 0), QStringLiteral("Pressure difference [15.0 Pa] outside acceptable limits."));
    EXPECT_TRUE(m_pages.Deviation(7, 0, 0).isEmpty());
    EXPECT_TRUE(Asked(QStringLiteral("interval between building")));
    // With the default fan coefficients every station is marked.
    EXPECT_EQ(m_pages.Deviation(13, 0, 0),
              QStringLiteral("Equipment specific calibration coefficients have not been used."));
}

TEST_F(AcceptanceChecks, MaximumBuildingPressure)
{
    StationAt({20, 25, 30, 35, 40});
    m_data.CheckTestAgainstStandard(true, 0, 0);
    EXPECT_TRUE(Asked(QStringLiteral("less than 50 Pascals but greater than 35")));
    EXPECT_TRUE(m_pages.Deviation(5, 0, 0).isEmpty());
    // Five points are too few, so entry 7 is set, while 40 Pa raises only the warning and not
    // entry 5.
    EXPECT_EQ(m_pages.Deviation(7, 0, 0), QStringLiteral("Minimum number of building envelope Δp's not taken."));

    m_messages.Clear();
    // This call appends station 1, with a highest of 34, and it is checked as station 1.
    StationAt({20, 25, 30, 34});
    m_data.CheckTestAgainstStandard(true, 0, 1);
    EXPECT_EQ(m_pages.Deviation(5, 0, 1), QStringLiteral("Maximum corrected building Δp below 35 Pa."));
    EXPECT_TRUE(Asked(QStringLiteral("less than 35 Pascals")));
}

TEST_F(AcceptanceChecks, FiveTimesTheFanOffPressure)
{
    for (const double lowest : {19.9, 20.0}) {
        CTestPageValues pages;
        m_data.m_pPages = &pages;
        m_data.m_nPointCount[0] = m_data.m_nCompletedTests[0] = 0;
        StationAt({lowest, 30, 40, 50, 60, 70, 80});
        // |−4|·5 = 20 is the bound, so a lowest point of 19.9 sets entry 3 and 20.0 does not.
        m_data.m_dZeroFlowMinusPost[0][0] = -4.0;
        m_data.CheckTestAgainstStandard(false, 0, 0);
        EXPECT_EQ(pages.Deviation(3, 0, 0).isEmpty(), lowest == 20.0) << lowest;
    }
    EXPECT_TRUE(m_messages.Asked().empty()); // show 0: no boxes
}

TEST_F(AcceptanceChecks, WindSpeedNeedsTenPoints)
{
    const struct {
        int points;
        double wind;
        bool marked;
    } cases[] = {{9, 3.5, true}, {10, 3.5, false}, {9, 3.0, false}};
    for (const auto &c : cases) {
        CTestPageValues pages;
        m_data.m_pPages = &pages;
        m_data.m_nPointCount[0] = m_data.m_nCompletedTests[0] = 0;
        std::vector<PointRow> points;
        for (int k = 0; k < c.points; ++k)
            points.push_back({20.0 + 5 * k, 100 * std::pow(20.0 + 5 * k, 0.65), 20.0 + 5 * k});
        AddStation(points, 0.0);
        m_data.m_dWindSpeedPost[0][0] = c.wind;
        m_data.CheckTestAgainstStandard(false, 0, 0);
        EXPECT_EQ(!pages.Deviation(27, 0, 0).isEmpty(), c.marked) << c.points << " " << c.wind;
    }
}

TEST_F(AcceptanceChecks, BuildingWideEntriesGoToTheFirstTest)
{
    StationAt({20, 30, 40, 50, 60, 70, 80});
    StationAt({20, 30, 40, 50, 60, 70, 80});
    m_pages.m_bEnvelopeAreaVerified = false;
    m_pages.m_strRegistrationNumber.clear();
    // Checking station 1 still writes the building-wide entries 6 and 14 under station 0.
    m_data.CheckTestAgainstStandard(false, 0, 1);
    EXPECT_EQ(m_pages.Deviation(6, 0, 0), QStringLiteral("Envelope area not verified."));
    EXPECT_EQ(m_pages.Deviation(14, 0, 0), QStringLiteral("Engineer's accreditation must be verified."));
    EXPECT_TRUE(m_pages.Deviation(6, 0, 1).isEmpty());

    // A recheck empties the station's own entries but keeps 14.
    m_pages.m_bEnvelopeAreaVerified = true;
    m_pages.m_strRegistrationNumber = QStringLiteral("R1");
    m_data.CheckTestAgainstStandard(false, 0, 0);
    EXPECT_TRUE(m_pages.Deviation(6, 0, 0).isEmpty());
    EXPECT_FALSE(m_pages.Deviation(14, 0, 0).isEmpty());
}

TEST_F(AcceptanceChecks, ExponentAndCorrelationOfTheStation)
{
    // Flows that level off: n of about 0.3 and a poor r².
    AddStation({{20, 1000, 20}, {30, 1300, 30}, {40, 1250, 40}, {50, 1500, 50}, {60, 1400, 60}, {70, 1600, 70},
                {80, 1500, 80}},
               0.0);
    m_fans.m_dC[0][1] = 300; // custom ring: no entry 13
    m_data.CheckTestAgainstStandard(true, 0, 0);
    ASSERT_TRUE(m_results.IsValid(0, RQ_FlowExponent));
    ASSERT_TRUE(m_results.IsValid(0, RQ_Correlation));
    EXPECT_EQ(m_pages.Deviation(0, 0, 0),
              QString::asprintf("n value [%.3f] outside acceptable limits.", m_data.m_dStationN[0][0]));
    // The station's r is squared for the text, and the case relies on r² being under 0.98.
    const double r2 = m_data.m_dStationR[0][0] * m_data.m_dStationR[0][0];
    ASSERT_LT(r2, 0.98);
    EXPECT_EQ(m_pages.Deviation(1, 0, 0), QString::asprintf("r² value [%.3f] outside acceptable limits.", r2));
    EXPECT_TRUE(m_pages.Deviation(13, 0, 0).isEmpty());
    // The box reports the test-level exponent m_dTestN, not the station's own.
    EXPECT_TRUE(Asked(QString::asprintf("The Exponent (n) = %0.3f is", m_data.m_dTestN[0])));
    EXPECT_TRUE(Asked(QStringLiteral("Coefficient of Determination")));
}

TEST_F(AcceptanceChecks, ZeroFlowPressureLimits)
{
    // Only the pre-test minus value (-5.4) is outside ±5, so entry 2 names -5.40 and one pre-test
    // warning box is shown.
    m_data.CheckZeroFlowPressure(true, 1.2, -5.4, 0.8, -0.5, 0, 2);
    EXPECT_EQ(m_pages.Deviation(2, 0, 2), QStringLiteral("Fan-off pressure [-5.40] outside acceptable limits."));
    ASSERT_EQ(m_messages.Asked().size(), 1u);
    EXPECT_TRUE(m_messages.Asked()[0].text.startsWith(QStringLiteral("WARNING! Pre-Test Zero Flow Pressure")));

    m_messages.Clear();
    // With both pre plus (6.0) and post minus (-7.5) outside, the entry names -7.50 and the box
    // covers both pre- and post-test.
    m_data.CheckZeroFlowPressure(true, 6.0, -1, 0.5, -7.5, 0, 2);
    EXPECT_EQ(m_pages.Deviation(2, 0, 2), QStringLiteral("Fan-off pressure [-7.50] outside acceptable limits."));
    EXPECT_TRUE(Asked(QStringLiteral("Pre-Test and Post-Test")));

    m_messages.Clear();
    // Exactly ±5 passes, with neither an entry nor a box.
    m_data.CheckZeroFlowPressure(true, 5.0, -5.0, 0, 0, 0, 2);
    EXPECT_TRUE(m_pages.Deviation(2, 0, 2).isEmpty());
    EXPECT_TRUE(m_messages.Asked().empty());
    // Within the limits and no list yet: no list is made.
    m_data.CheckZeroFlowPressure(false, 1, -1, 1, -1, 1, 5);
    EXPECT_FALSE(m_pages.HasDeviationList(1, 5));
}

TEST_F(AcceptanceChecks, PreparationFieldsMustBeFilled)
{
    // field receives the identifier of the first empty field: 1051 when the first is empty and
    // 1054 when only the second is. When both are filled, the check returns true with no box.
    int field = -1;
    EXPECT_FALSE(m_data.CheckPreparationFields(QString(), QString(), &field));
    EXPECT_EQ(field, 1051);
    EXPECT_TRUE(Asked(QStringLiteral("Building Preparation Field Must Be Completed.")));
    EXPECT_FALSE(m_data.CheckPreparationFields(QStringLiteral("Vents taped"), QString(), &field));
    EXPECT_EQ(field, 1054);
    EXPECT_TRUE(Asked(QStringLiteral("Enter 'None' if none present.")));
    m_messages.Clear();
    EXPECT_TRUE(m_data.CheckPreparationFields(QStringLiteral("Vents taped"), QStringLiteral("None"), &field));
    EXPECT_TRUE(m_messages.Asked().empty());
}
