/*
 * Tests CTestResults, which turns each direction's fitted n and C into results at the reference
 * pressure. Each result is stored as a value with a validity flag in
 * m_TestResults[direction][quantity], and the results are written to the file section and built
 * into display texts. The fixture gives both directions a volume of 250 and an envelope area of
 * 220 and points the results at m_data. Some tests run ComputeTestResults on built readings and
 * compare with an independent least-squares fit. Others set results directly and check only
 * BuildResultTexts, which uses m_nCompletedTests to choose between showing one test or both.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "calc/CTestDataModel.h"
#include "calc/CTestResults.h"
#include "tests/calc/CalcFixtures.h"
#include "tests/support/GoldenFile.h"

namespace {
// The power law through GoodTest's three points by plain least squares on the logarithms
// (zero flow 0.2 Pa taken off each reading), worked here without the code under test:
// n 0.607813, C 83.653891, r 0.999496.
struct IndependentFit {
    double n;
    double c;
    double r;
};
// Uses the same flows as GoodTest at its corrected pressures 25, 40 and 60; the ±1% scatter on the
// first two keeps r below 1.
IndependentFit GoodTestFit()
{
    const double p[3] = {25.0, 40.0, 60.0};
    const double q[3] = {80 * std::pow(25.0, 0.62) * 1.01, 80 * std::pow(40.0, 0.62) * 0.99, 80 * std::pow(60.0, 0.62)};
    double mx = 0, my = 0;
    for (int i = 0; i < 3; ++i) {
        mx += std::log(p[i]) / 3;
        my += std::log(q[i]) / 3;
    }
    double sxy = 0, sxx = 0, syy = 0;
    for (int i = 0; i < 3; ++i) {
        const double dx = std::log(p[i]) - mx, dy = std::log(q[i]) - my;
        sxy += dx * dy;
        sxx += dx * dx;
        syy += dy * dy;
    }
    // The slope is Sxy/Sxx; the line passes through the means, so C = exp(ȳ − n·x̄), and r = Sxy /
    // √(Sxx·Syy).
    const double n = sxy / sxx;
    return {n, std::exp(my - n * mx), sxy / std::sqrt(sxx * syy)};
}
// Equal to a millionth: the file's six decimals, not the last bit of one computation.
void ExpectClose(double actual, double expected)
{
    // The tolerance scales with the expected value, so an expected 0 would need exact equality.
    EXPECT_NEAR(actual, expected, std::abs(expected) * 1e-6) << "expected " << expected;
}


class Results : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pages.m_dVolume[0] = m_pages.m_dVolume[1] = 250.0;
        m_pages.m_dEnvelopeArea[0] = m_pages.m_dEnvelopeArea[1] = 220.0;
        m_data.m_pPages = &m_pages;
        m_results.m_pTestGraph = &m_data;
    }
    // Three points near Q = 80·ΔP^0.62.
    void GoodTest(int t)
    {
        // The sign makes direction 0 positive and direction 1 negative. With zero-flow readings of
        // 0.2·sign before and after, the points correct to 25, 40 and 60 in magnitude, each equal
        // to its third field.
        const double sign = t == 0 ? 1 : -1;
        CTestDataBuilder(m_data).Station(
            t, 0.2 * sign,
            {{sign * 25.2, 80 * std::pow(25.0, 0.62) * 1.01, 25}, {sign * 40.2, 80 * std::pow(40.0, 0.62) * 0.99, 40},
             {sign * 60.2, 80 * std::pow(60.0, 0.62), 60}},
            0.2 * sign);
    }
    void SetResult(int t, int q, double value)
    {
        // Flag 1 marks the slot valid, which bypasses the computation so only the text formatting
        // is tested.
        m_results.m_TestResults[t][q] = {value, 1};
    }

    // Direction t measured by the duct fan on ring 4 alone (its flows get one decimal), or on
    // ring 2 (whole numbers).
    void MeasureOnRing4(int t, bool ring4)
    {
        // Sets fan code 'B' and a single point whose ring code is 4 or 2; the tests below show
        // that the flow's decimals depend on this ring.
        m_pages.m_chFanCode = QLatin1Char('B');
        m_data.m_nPointCount[t] = 1;
        m_data.m_nRingCode[t][0] = ring4 ? 4 : 2;
    }

    CTestPageValues m_pages;
    CTestDataModel m_data;
    CTestResults m_results;
};
} // namespace

TEST_F(Results, GoodFitGivesEveryQuantityAndTheGoldenSection)
{
    GoodTest(0);
    m_results.ComputeTestResults(0);
    // Each of these quantities must be valid for a good fit.
    for (int q : {RQ_FlowAtReference, RQ_AirChangeRate, RQ_AirPermeability, RQ_EffectiveOpeningArea,
                  RQ_LeakageCoefficient, RQ_FlowExponent, RQ_Correlation, RQ_EnvelopeFlowCoefficient,
                  RQ_EquivalentLeakageArea})
        EXPECT_TRUE(m_results.IsValid(0, q)) << q;
    // Least squares of ln Q on ln ΔP over the three points, worked apart from the code.
    const IndependentFit fit = GoodTestFit();
    ExpectClose(m_data.m_dTestN[0], fit.n);
    ExpectClose(m_data.m_dTestC[0], fit.c);
    // q50 is the flow at the default 50 Pa; the air change rate and air permeability divide it by
    // the fixture's volume of 250 and area of 220.
    const double q50 = fit.c * std::pow(50.0, fit.n);
    ExpectClose(m_results.Value(0, RQ_FlowAtReference), q50);
    ExpectClose(m_results.Value(0, RQ_AirChangeRate), q50 / 250.0);
    ExpectClose(m_results.Value(0, RQ_AirPermeability), q50 / 220.0);
    ExpectClose(m_results.Value(0, RQ_EffectiveOpeningArea), q50 * 0.131436);
    ExpectClose(m_results.Value(0, RQ_EquivalentLeakageArea), q50 / 3600 / 5.57);
    ExpectClose(m_results.Value(0, RQ_Correlation), fit.r);
    // This equals the 0.2 Pa zero-flow reading given before the first station of direction 0.
    EXPECT_EQ(m_data.m_dZeroFlowAvgPre[0][0], 0.2);
    // Only direction 0 was computed, so direction 1 stays invalid.
    EXPECT_FALSE(m_results.IsValid(1, RQ_FlowAtReference));
    // results_section.txt: the values of the independent fit above in the section's key order
    // and six decimals; a rewrite is checked against GoodTestFit's numbers.
    ExpectGolden(QStringLiteral("tests/calc/golden/results_section.txt"), m_results.WriteResultsSection(0, "P_"));
    // The depressurisation test has no stations: no section.
    EXPECT_TRUE(m_results.WriteResultsSection(1, "D_").isEmpty());
}

TEST_F(Results, NoVolumeNoAirChangeRate)
{
    GoodTest(0);
    // A volume of 0.1 makes the air change rate invalid, so its key is left out of the section
    // while the other keys, such as P_CLR, remain.
    m_pages.m_dVolume[0] = 0.1;
    m_results.ComputeTestResults(0);
    EXPECT_FALSE(m_results.IsValid(0, RQ_AirChangeRate));
    const QString section = m_results.WriteResultsSection(0, "P_");
    EXPECT_FALSE(section.contains(QStringLiteral("ACH_at_Selected_Pressure:")));
    EXPECT_TRUE(section.contains(QStringLiteral("P_CLR:")));
    m_results.BuildResultTexts();
    // Building the texts leaves the air change text empty and still fills the air permeability
    // text.
    EXPECT_TRUE(m_results.m_strAirChangeText.isEmpty());
    EXPECT_FALSE(m_results.m_strAirPermeabilityText.isEmpty());
}

TEST_F(Results, ReferencePressureFromTheFile)
{
    GoodTest(0);
    // The key is found among other lines, and 75 Pa is used for the flow and the leakage area.
    m_results.ReadReferencePressure(QStringLiteral("X: 1\nSelected_Pressure_of_Airflow_Data_Pa: 75\n"));
    m_results.ComputeTestResults(0);
    const IndependentFit fit = GoodTestFit();
    const double c = fit.c;
    const double n = fit.n;
    ExpectClose(m_results.Value(0, RQ_FlowAtReference), c * std::pow(75.0, n));
    // The opening area stays at 50 Pa; the leakage area follows the reference pressure.
    ExpectClose(m_results.Value(0, RQ_EffectiveOpeningArea), std::pow(50.0, n) * c * 0.131436);
    ExpectClose(m_results.Value(0, RQ_EquivalentLeakageArea), c * std::pow(75.0, n) / 3600 / 5.57);
    EXPECT_EQ(m_results.SubstituteReferencePressure(QStringLiteral("ACH50")), QStringLiteral("ACH75"));
    m_results.BuildResultTexts();
    // The display text of the flow still ends in "@ 50 Pa".
    EXPECT_TRUE(m_results.m_strFlowText.endsWith(QStringLiteral(" @ 50 Pa")));

    // A 20 Pa reference is not used for computing: m_dReferencePressure stays at 50, while the
    // written section and the substituted names keep the 20 read from the file.
    m_results.ReadReferencePressure(QStringLiteral("Selected_Pressure_of_Airflow_Data_Pa: 20\n"));
    m_results.ComputeTestResults(0);
    EXPECT_EQ(m_results.m_dReferencePressure, 50.0);
    ExpectClose(m_results.Value(0, RQ_FlowAtReference), c * std::pow(50.0, n));
    EXPECT_TRUE(m_results.WriteResultsSection(0, "P_").startsWith(QStringLiteral("Selected_Pressure_of_Airflow_Data_Pa: 20\n")));
    EXPECT_EQ(m_results.SubstituteReferencePressure(QStringLiteral("ACH50")), QStringLiteral("ACH20"));
    // A name without "50" in it is returned unchanged.
    EXPECT_EQ(m_results.SubstituteReferencePressure(QStringLiteral("ACH")), QStringLiteral("ACH"));

    // Without the key, the reference pressure text is "50".
    m_results.ReadReferencePressure(QStringLiteral("X: 1\n"));
    EXPECT_EQ(m_results.m_strReferencePressure, QStringLiteral("50"));
}

TEST_F(Results, RejectedFitLeavesOnlyTheReferenceLine)
{
    // This is the wrong-sign station from the fit tests: the rejected fit leaves every slot
    // invalid.
    CTestDataBuilder(m_data).Station(0, 0.0, {{30, 500, 30}, {-0.2, 100, 10}, {50, 700, 50}}, 0.0);
    m_results.ComputeTestResults(0);
    for (int q = 0; q < RQ_SlotCount; ++q)
        EXPECT_FALSE(m_results.IsValid(0, q)) << q;
    EXPECT_EQ(m_results.WriteResultsSection(0, "P_"), QStringLiteral("Selected_Pressure_of_Airflow_Data_Pa: 50\n"));
}

TEST_F(Results, UnknownAirDensityGivesNoResultsRatherThanNaN)
{
    GoodTest(0);
    // With no air density, no result is valid, so both texts stay empty and the section contains
    // no "nan".
    m_data.m_dBaroPressurePre[0][0] = m_data.m_dBaroPressurePost[0][0] = 0;
    m_results.ComputeTestResults(0);
    EXPECT_FALSE(m_results.IsValid(0, RQ_FlowAtReference));
    m_results.BuildResultTexts();
    EXPECT_TRUE(m_results.m_strFlowText.isEmpty());
    EXPECT_TRUE(m_results.m_strExponentText.isEmpty());
    EXPECT_FALSE(m_results.WriteResultsSection(0, "P_").contains(QStringLiteral("nan")));
}

TEST_F(Results, CorrelationAndItsSquareWithSixDecimals)
{
    // Only the correlation is set: r² = 0.99912² = 0.9982407744, which is written as 0.998241.
    m_data.m_nCompletedTests[0] = 1;
    SetResult(0, RQ_Correlation, 0.99912);
    const QString section = m_results.WriteResultsSection(0, "P_");
    EXPECT_EQ(section, QStringLiteral("Selected_Pressure_of_Airflow_Data_Pa: 50\nP_r: 0.999120\nP_r2: 0.998241\n"));
}

TEST_F(Results, OneTestTexts)
{
    // With only the pressurisation test completed, the single-test texts are built and the
    // two-test D texts stay empty.
    m_data.m_nCompletedTests[0] = 1;
    SetResult(0, RQ_FlowAtReference, 3456.4);
    SetResult(0, RQ_AirChangeRate, 3.456);
    SetResult(0, RQ_AirPermeability, 4.5);
    SetResult(0, RQ_EquivalentLeakageArea, 0.17237);
    SetResult(0, RQ_LeakageCoefficient, 78.64);
    SetResult(0, RQ_EnvelopeFlowCoefficient, 80.05);
    SetResult(0, RQ_FlowExponent, 0.65);
    SetResult(0, RQ_Correlation, 0.99912);
    m_data.m_bNAssumed[0] = true;
    m_results.BuildResultTexts();
    // Rounding of each value: 3456.4 shows as a whole "3456", 3.456 as "3.46" and 0.17237 as
    // "0.172". The correlation text shows r² to five decimals, 0.99824.
    EXPECT_EQ(m_results.m_strFlowText, QStringLiteral("3456 m³.h⁻¹ @ 50 Pa"));
    EXPECT_EQ(m_results.m_strFlowValue, QStringLiteral("3456 "));
    EXPECT_EQ(m_results.m_strAirChangeText, QStringLiteral("3.46"));
    EXPECT_EQ(m_results.m_strAirChangeValue, QStringLiteral("3.46 "));
    EXPECT_EQ(m_results.m_strAirPermeabilityText, QStringLiteral("4.50 m³.h⁻¹.m⁻² @ 50 Pa"));
    EXPECT_EQ(m_results.m_strLeakageAreaText, QStringLiteral("0.172 m²"));
    // %5.1f turns 78.64 into " 78.6", which gives two blanks after "="; the line form differs from
    // the text form only by an extra blank before the unit.
    EXPECT_EQ(m_results.m_strLeakageCoefficientText,
              QStringLiteral("Air Leakage Coefficient(C\\subL\\reg) =  78.6 m³.h⁻¹.Pa⁻ⁿ"));
    EXPECT_EQ(m_results.m_strLeakageCoefficientLine,
              QStringLiteral("Air Leakage Coefficient(C\\subL\\reg) =  78.6  m³.h⁻¹.Pa⁻ⁿ"));
    EXPECT_EQ(m_results.m_strEnvelopeCoefficientText, QStringLiteral("Air Flow Coefficient (Cenv) =  80.0  m³.h⁻¹.Pa⁻ⁿ"));
    EXPECT_EQ(m_results.m_strExponentText, QStringLiteral("Exponent (n) = 0.650 (Assumed)"));
    EXPECT_EQ(m_results.m_strCorrelationText, QStringLiteral("Coefficient of Determination (r²) = 0.99824"));
    EXPECT_TRUE(m_results.m_strFlowD.isEmpty());
    // GetResultText looks a text up by its member name, and an unknown name gives an empty text.
    EXPECT_EQ(m_results.GetResultText(QStringLiteral("m_strFlowText")), m_results.m_strFlowText);
    EXPECT_TRUE(m_results.GetResultText(QStringLiteral("m_strSomethingElse")).isEmpty());

    // "%5.1f" after "=" keeps its padding (above: under 100); only the leading blanks of
    // the whole text go.
    SetResult(0, RQ_LeakageCoefficient, 153.44);
    SetResult(0, RQ_EnvelopeFlowCoefficient, 7.26);
    m_results.BuildResultTexts();
    EXPECT_EQ(m_results.m_strLeakageCoefficientText,
              QStringLiteral("Air Leakage Coefficient(C\\subL\\reg) = 153.4 m³.h⁻¹.Pa⁻ⁿ"));
    EXPECT_EQ(m_results.m_strEnvelopeCoefficientText, QStringLiteral("Air Flow Coefficient (Cenv) =   7.3  m³.h⁻¹.Pa⁻ⁿ"));

    // Only the depressurisation test: it is the one shown.
    m_data.m_nCompletedTests[0] = 0;
    m_data.m_nCompletedTests[1] = 1;
    m_results.m_TestResults[1][RQ_FlowAtReference] = {1200.0, 1};
    m_results.BuildResultTexts();
    EXPECT_EQ(m_results.m_strFlowText, QStringLiteral("1200 m³.h⁻¹ @ 50 Pa"));
    // The exponent text is empty because direction 1 has no exponent result.
    EXPECT_TRUE(m_results.m_strExponentText.isEmpty());
}

TEST_F(Results, TwoTestTexts)
{
    // With both tests completed, only the P, D and average texts are filled, and the single-test
    // texts are empty.
    m_data.m_nCompletedTests[0] = m_data.m_nCompletedTests[1] = 1;
    SetResult(0, RQ_FlowAtReference, 3456.7);
    SetResult(1, RQ_FlowAtReference, 3300.2);
    SetResult(0, RQ_AirChangeRate, 3.5);
    SetResult(0, RQ_EquivalentLeakageArea, 0.2);
    SetResult(1, RQ_EquivalentLeakageArea, 0.1);
    SetResult(1, RQ_AirPermeability, 4.0);
    SetResult(0, RQ_Correlation, 0.99912);
    SetResult(1, RQ_FlowExponent, 0.6543);
    m_results.BuildResultTexts();
    EXPECT_EQ(m_results.m_strFlowUnitLabel, QStringLiteral("m³/h"));
    EXPECT_EQ(m_results.m_strFlowP, QStringLiteral("3457 "));
    EXPECT_EQ(m_results.m_strFlowD, QStringLiteral("3300 "));
    // The average (3456.7 + 3300.2) / 2 = 3378.45 shows as "3378".
    EXPECT_EQ(m_results.m_strFlowAverage, QStringLiteral("3378 "));
    // The label carries the reference pressure while only one test has an air change rate, and no
    // average is given.
    EXPECT_EQ(m_results.m_strAirChangeLabel, QStringLiteral("ACH50 (1/h)"));
    EXPECT_EQ(m_results.m_strAirChangeP, QStringLiteral("3.50 "));
    EXPECT_TRUE(m_results.m_strAirChangeAverage.isEmpty());
    EXPECT_EQ(m_results.m_strAirPermeabilityD, QStringLiteral("4.00"));
    // The leakage area needs the air permeability of its test as well.
    EXPECT_TRUE(m_results.m_strLeakageAreaP.isEmpty());
    EXPECT_EQ(m_results.m_strLeakageAreaD, QStringLiteral("0.100 m²"));
    EXPECT_TRUE(m_results.m_strLeakageAreaAverage.isEmpty());
    EXPECT_EQ(m_results.m_strCorrelationLabel, QStringLiteral("Correlation Coefficient (r²)"));
    EXPECT_EQ(m_results.m_strCorrelationP, QStringLiteral("0.99824"));
    EXPECT_EQ(m_results.m_strExponentD, QStringLiteral("0.654"));
    EXPECT_EQ(m_results.m_strLeakageCoefficientLabel, QStringLiteral("Air Leakage Coefficient (CL)  m³.h⁻¹.Pa⁻ⁿ"));
    EXPECT_EQ(m_results.m_strEnvelopeCoefficientLabel, QStringLiteral("Air Flow Coefficient (Cenv)  m³.h⁻¹.Pa⁻ⁿ"));
    EXPECT_TRUE(m_results.m_strFlowText.isEmpty());

    SetResult(1, RQ_AirChangeRate, 3.0);
    m_results.BuildResultTexts();
    // Once both tests have a value, the label drops the pressure and the average is (3.5 + 3.0) /
    // 2 = 3.25.
    EXPECT_EQ(m_results.m_strAirChangeLabel, QStringLiteral("ACH (1/h)"));
    EXPECT_EQ(m_results.m_strAirChangeAverage, QStringLiteral("3.25 "));
}

// Every two-test text with both tests valid, pinned to its format: the report reads the
// averages (the air permeability's two decimals decide its answer) as they stand here.
TEST_F(Results, TwoTestTextsEveryFormat)
{
    // Sets the same quantities on both tests so that each P, D and average text is filled.
    m_data.m_nCompletedTests[0] = m_data.m_nCompletedTests[1] = 1;
    const struct {
        int q;
        double p, d;
    } values[] = {
        {RQ_FlowAtReference, 3456.7, 3300.2},      {RQ_AirChangeRate, 3.456, 3.0},
        {RQ_AirPermeability, 4.5049, 4.0},         {RQ_EquivalentLeakageArea, 0.2, 0.1},
        {RQ_LeakageCoefficient, 78.64, 9.96},      {RQ_EnvelopeFlowCoefficient, 80.05, 9.94},
        {RQ_FlowExponent, 0.65, 0.6543},           {RQ_Correlation, 0.99912, 0.98},
    };
    for (const auto &v : values) {
        SetResult(0, v.q, v.p);
        SetResult(1, v.q, v.d);
    }
    m_data.m_bNAssumed[0] = true;
    m_results.BuildResultTexts();
    const struct {
        // References read the members as BuildResultTexts left them.
        const QString &text;
        const char *expected;
    } texts[] = {
        {m_results.m_strFlowP, "3457 "},
        {m_results.m_strFlowD, "3300 "},
        {m_results.m_strFlowAverage, "3378 "},
        {m_results.m_strAirChangeP, "3.46 "},
        {m_results.m_strAirChangeD, "3.00 "},
        {m_results.m_strAirChangeAverage, "3.23 "},
        {m_results.m_strAirPermeabilityLabel, "Air Permeability (m³.h⁻¹.m⁻²)"},
        {m_results.m_strAirPermeabilityP, "4.50"},
        {m_results.m_strAirPermeabilityD, "4.00"},
        {m_results.m_strAirPermeabilityAverage, "4.25 "},
        {m_results.m_strLeakageAreaP, "0.200 m²"},
        {m_results.m_strLeakageAreaD, "0.100 m²"},
        {m_results.m_strLeakageAreaAverage, "0.150 m²"},
        {m_results.m_strLeakageCoefficientP, "78.6"},
        {m_results.m_strLeakageCoefficientD, "10.0"},
        {m_results.m_strEnvelopeCoefficientName, "Air Flow Coefficient (Cenv)"},
        {m_results.m_strEnvelopeCoefficientP, "80.0"},
        {m_results.m_strEnvelopeCoefficientD, "9.9"},
        {m_results.m_strExponentLabel, "Exponent (n)"},
        {m_results.m_strExponentP, "0.650 (Assumed)"},
        {m_results.m_strExponentD, "0.654"},
        {m_results.m_strCorrelationP, "0.99824"},
        {m_results.m_strCorrelationD, "0.96040"},
    };
    for (const auto &t : texts)
        EXPECT_EQ(t.text, QString::fromUtf8(t.expected)) << t.expected;
}

TEST_F(Results, BothTestsShowTheSameNumberOfDecimals)
{
    m_data.m_nCompletedTests[0] = m_data.m_nCompletedTests[1] = 1;
    SetResult(0, RQ_FlowAtReference, 3456.7);
    SetResult(1, RQ_FlowAtReference, 3300.26);
    MeasureOnRing4(0, true);
    // With only the pressurisation test on ring 4, both flows are whole numbers.
    m_results.BuildResultTexts();
    EXPECT_EQ(m_results.m_strFlowP, QStringLiteral("3456 ")); // cut, not rounded
    EXPECT_EQ(m_results.m_strFlowD, QStringLiteral("3300 "));
    MeasureOnRing4(1, true);
    m_results.BuildResultTexts();
    EXPECT_EQ(m_results.m_strFlowP, QStringLiteral("3456.7 "));
    EXPECT_EQ(m_results.m_strFlowD, QStringLiteral("3300.3 "));
    // Once both tests are on ring 4 each shows one decimal: 3300.26 becomes "3300.3", and the
    // average of 3378.48 becomes "3378.5".
    EXPECT_EQ(m_results.m_strFlowAverage, QStringLiteral("3378.5 "));
    // Only the depressurisation test qualifying counts for nothing.
    MeasureOnRing4(0, false);
    m_results.BuildResultTexts();
    EXPECT_EQ(m_results.m_strFlowD, QStringLiteral("3300 "));

    // With a single completed test on ring 4, its flow text keeps the decimal.
    m_data.m_nCompletedTests[1] = 0;
    MeasureOnRing4(0, true);
    m_results.BuildResultTexts();
    EXPECT_EQ(m_results.m_strFlowText, QStringLiteral("3456.7 m³.h⁻¹ @ 50 Pa"));
}

// The pressurisation fit finds n from all its points while its last station, one point
// alone, assumes it. Computing the depressurisation results refits every station: the
// pressurisation exponent stays the fitted one, as it is when its direction is computed.
TEST_F(Results, AStationThatAssumesTheExponentLeavesItsDirectionsFitAlone)
{
    GoodTest(0);
    // Adds a second station to direction 0 with one point that corrects to 50 Pa; on its own it
    // can only assume n.
    CTestDataBuilder(m_data).Station(0, 0.2, {{50.2, 80 * std::pow(50.0, 0.62), 50}}, 0.2);
    GoodTest(1);
    m_results.ComputeTestResults(0);
    ASSERT_FALSE(m_data.m_bNAssumed[0]);
    // This refits every station, including the lone one, but must not change direction 0's flag.
    m_results.ComputeTestResults(1);
    EXPECT_FALSE(m_data.m_bNAssumed[0]);
    EXPECT_FALSE(m_data.m_bNAssumed[1]);
    EXPECT_DOUBLE_EQ(m_data.m_dStationN[0][1], 0.65) << "the lone station assumes n";
    m_results.BuildResultTexts();
    EXPECT_FALSE(m_results.m_strExponentP.contains(QStringLiteral("Assumed"))) << m_results.m_strExponentP.toStdString();
    EXPECT_FALSE(m_results.m_strExponentD.contains(QStringLiteral("Assumed"))) << m_results.m_strExponentD.toStdString();
}
