/*
 * Tests FitLeakageCurve and FitStationCurve, which fit Q = C·ΔP^n to one direction's readings and
 * return a status code. The fixture links m_data to m_pages, whose test modes make direction 0 'P'
 * (pressurisation) and direction 1 'D' (depressurisation). CTestDataBuilder::Station adds a
 * station built from a zero-flow reading before, a list of points and a zero-flow reading after.
 * Each test checks the status together with the n, C and correlation left behind. These include
 * the -1 values written when no fit is made and the exponent 0.65 used when points are too few or
 * too close, as well as the exponent limits and readings marked unread.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "calc/CTestDataModel.h"
#include "tests/calc/CalcFixtures.h"

namespace {
class LeakageFit : public ::testing::Test {
protected:
    // The modes are set in the constructor, so they hold before SetUp links the pages into the
    // model.
    LeakageFit() { m_pages.m_chTestMode[0] = QLatin1Char('P'), m_pages.m_chTestMode[1] = QLatin1Char('D'); }
    void SetUp() override { m_data.m_pPages = &m_pages; }

    // Fits every point of direction t and writes the exponent and coefficient into m_n and m_c.
    int FitWhole(int t)
    {
        return m_data.FitLeakageCurve(m_data.m_dBuildingPressure[t], m_data.m_dFlow[t], m_data.m_nRingCode[t],
                                      m_data.m_nPointCount[t], &m_n, &m_c, t);
    }
    // Computes direction t's station flow factors first, then fits only station s over its own
    // start and length in the direction's arrays.
    int FitStation(int t, int s)
    {
        m_data.ComputeStationFlowFactors(t);
        return m_data.FitStationCurve(m_data.m_dBuildingPressure[t], m_data.m_dFlow[t], m_data.m_nRingCode[t],
                                      m_data.m_nStationStart[t][s], m_data.m_nStationLength[t][s], &m_n, &m_c, t, s);
    }
    // Reads the correlation that the fit stored for direction t in the given slot; -1 marks a slot
    // where no correlation was computed.
    double R(int t, int slot) const { return m_data.m_pMath->m_dCorrelation[t][slot]; }

    CTestPageValues m_pages;
    CTestDataModel m_data;
    // This is declared after m_data, so the builder binds to a model that has already been
    // constructed.
    CTestDataBuilder m_build{m_data};
    double m_n = 0;
    double m_c = 0;
};
} // namespace

TEST_F(LeakageFit, OnlyZeroFlowReadingsHaveNoPoints)
{
    // A station with zero-flow readings and no points gives no fit; n, C and r are all set to -1.
    m_build.Station(0, 0.1, {}, 0.2);
    EXPECT_EQ(FitWhole(0), kFitNoPoints);
    EXPECT_EQ(m_n, -1);
    EXPECT_EQ(m_c, -1);
    EXPECT_EQ(R(0, 0), -1);
}

TEST_F(LeakageFit, WrongSignAndNonPositiveFlowReject)
{
    // Corrected pressure −0.2 Pa in a pressurisation test.
    m_build.Station(0, 0.0, {{30, 500, 30}, {-0.2, 100, 10}, {50, 700, 50}}, 0.0);
    EXPECT_EQ(FitWhole(0), kFitWrongSign);
    EXPECT_EQ(m_n, -1);
    // +0.2 Pa in a depressurisation test.
    m_build.Station(1, 0.0, {{-30, 500, 30}, {0.2, 100, 10}, {-50, 700, 50}}, 0.0);
    EXPECT_EQ(FitWhole(1), kFitWrongSign);

    // This uses a separate model, so the zero flow at 40 Pa is the only fault in it.
    CTestDataModel flows;
    flows.m_pPages = &m_pages;
    CTestDataBuilder(flows).Station(0, 0, {{30, 500, 30}, {40, 0, 40}, {50, 700, 50}}, 0);
    double n = 0, c = 0;
    EXPECT_EQ(flows.FitLeakageCurve(flows.m_dBuildingPressure[0], flows.m_dFlow[0], flows.m_nRingCode[0],
                                    flows.m_nPointCount[0], &n, &c, 0),
              kFitNonPositiveFlow);
    // The last faulty point decides; one with both faults reports the sign.
    CTestDataModel both;
    both.m_pPages = &m_pages;
    CTestDataBuilder(both).Station(0, 0, {{30, 500, 30}, {-1, -5, 40}}, 0);
    EXPECT_EQ(both.FitLeakageCurve(both.m_dBuildingPressure[0], both.m_dFlow[0], both.m_nRingCode[0],
                                   both.m_nPointCount[0], &n, &c, 0),
              kFitWrongSign);
}

TEST_F(LeakageFit, OnePointAssumesTheExponent)
{
    // One point cannot fix a slope, so n is 0.65 and C = 1000 / 50^0.65, about 1000 / 12.716 =
    // 78.645. The correlation stays -1.
    m_build.Station(0, 0.0, {{50, 1000, 50}}, 0.0);
    EXPECT_EQ(FitWhole(0), kFitOk);
    EXPECT_DOUBLE_EQ(m_n, 0.65);
    EXPECT_NEAR(m_c, 78.645, 1e-3);
    EXPECT_TRUE(m_data.m_bNAssumed[0]);
    EXPECT_EQ(R(0, 0), -1);
}

TEST_F(LeakageFit, TwoPoints)
{
    // Points 4 Pa apart return a warning status but still give values: n is 0.65 and C comes from
    // the mean point, a flow of (1000 + 1040) / 2 = 1020 at a pressure of (50 + 54) / 2 = 52.
    m_build.Station(0, 0.0, {{50, 1000, 50}, {54, 1040, 55}}, 0.0);
    EXPECT_EQ(FitWhole(0), kFitPointsTooClose);
    EXPECT_DOUBLE_EQ(m_n, 0.65);
    EXPECT_NEAR(m_c, 1020 / std::pow(52.0, 0.65), 1e-4);

    CTestDataModel apart;
    apart.m_pPages = &m_pages;
    CTestDataBuilder(apart).Station(0, 0.0, {{50, 1000, 50}, {60, 1100, 60}}, 0.0);
    EXPECT_EQ(apart.FitLeakageCurve(apart.m_dBuildingPressure[0], apart.m_dFlow[0], apart.m_nRingCode[0], 4, &m_n,
                                    &m_c, 0),
              kFitOk);
    // 10 Pa apart, the slope through both points is ln(1000/1100) / ln(50/60), about 0.5228, and
    // m_bTwoPointN records that n came from two points.
    EXPECT_NEAR(m_n, std::log(1000.0 / 1100.0) / std::log(50.0 / 60.0), 1e-6);
    EXPECT_NEAR(m_n, 0.5228, 1e-4);
    EXPECT_TRUE(apart.m_bTwoPointN[0]);
}

// Two points at most 5 Pa apart, or three spanning at most 5 Pa, get the assumed exponent;
// a hundredth more and the exponent is fitted.
TEST_F(LeakageFit, FivePascalRuleOnBothSidesOfItsBoundary)
{
    const struct {
        const char *name;
        std::vector<PointRow> points;
        bool assumed;
    } cases[] = {
        {"two exactly 5 Pa apart", {{50, 1000, 50}, {55, 1060, 55}}, true},
        {"two 5.01 Pa apart", {{50, 1000, 50}, {55.01, 1060, 55}}, false},
        {"three spanning exactly 5 Pa", {{50, 1000, 50}, {52, 1030, 52}, {55, 1060, 55}}, true},
        {"three spanning 5.01 Pa", {{50, 1000, 50}, {52, 1030, 52}, {55.01, 1060, 55}}, false},
    };
    for (const auto &c : cases) {
        CTestDataModel data;
        data.m_pPages = &m_pages;
        CTestDataBuilder(data).Station(0, 0.0, c.points, 0.0);
        double n = 0, cc = 0;
        data.FitLeakageCurve(data.m_dBuildingPressure[0], data.m_dFlow[0], data.m_nRingCode[0], data.m_nPointCount[0], &n,
                             &cc, 0);
        EXPECT_EQ(data.m_bNAssumed[0], c.assumed) << c.name;
        if (c.assumed) {
            EXPECT_DOUBLE_EQ(n, 0.65) << c.name;
        } else {
            EXPECT_NE(n, 0.65) << c.name;
        }
    }
}

TEST_F(LeakageFit, ExponentLimitsAreSinglePrecision)
{
    const struct {
        double n;
        int status;
    } cases[] = {{0.3, kFitOutsideLimits}, {1.2, kFitOk}, {0.29, kFitOutsideLimits}, {1.21, kFitOutsideLimits}};
    for (const auto &c : cases) {
        CTestDataModel data;
        data.m_pPages = &m_pages;
        // The pressures are a decade apart, so the fitted n is log10 of the flow ratio, which is
        // c.n.
        CTestDataBuilder(data).Station(0, 0.0, {{10, 100, 10}, {100, 100 * std::pow(10.0, c.n), 100}}, 0.0);
        EXPECT_EQ(data.FitLeakageCurve(data.m_dBuildingPressure[0], data.m_dFlow[0], data.m_nRingCode[0], 4, &m_n,
                                       &m_c, 0),
                  c.status)
            << c.n;
    }
}

TEST_F(LeakageFit, RegressionThroughAnExactCurve)
{
    // Baseline: the mean of the zero-flow readings before and after (1 and 3 Pa).
    m_build.Station(0, 1.0,
                    {{22, 100 * std::pow(20.0, 0.6), 20},
                     {32, 100 * std::pow(30.0, 0.6), 30},
                     {42, 100 * std::pow(40.0, 0.6), 40},
                     {52, 100 * std::pow(50.0, 0.6), 50},
                     {62, 100 * std::pow(60.0, 0.6), 60}},
                    3.0);
    EXPECT_EQ(FitWhole(0), kFitOk);
    EXPECT_NEAR(m_n, 0.6, 1e-6);
    EXPECT_NEAR(m_c, 100, 1e-4);
    EXPECT_NEAR(R(0, 0), 1.0, 1e-9);
    EXPECT_FALSE(m_data.m_bNAssumed[0]);

    // The same curve measured by depressurisation.
    m_build.Station(1, -1.0,
                    {{-22, 100 * std::pow(20.0, 0.6), 20},
                     {-32, 100 * std::pow(30.0, 0.6), 30},
                     {-62, 100 * std::pow(60.0, 0.6), 60}},
                    -3.0);
    EXPECT_EQ(FitWhole(1), kFitOk);
    EXPECT_NEAR(m_n, 0.6, 1e-6);
}

TEST_F(LeakageFit, EqualTargetsOrNarrowSpanAssumeTheExponent)
{
    // Every point has the same third value of 50. Although the readings span 18 Pa, the fit
    // assumes n = 0.65 and returns kFitOk.
    m_build.Station(0, 0.0,
                    {{45, 900, 50},
                     {47, 950, 50},
                     {49, 980, 50},
                     {51, 1000, 50},
                     {53, 1010, 50},
                     {55, 1100, 50},
                     {57, 1200, 50},
                     {59, 1150, 50},
                     {61, 1300, 50},
                     {63, 1250, 50}},
                    0.0);
    EXPECT_EQ(FitWhole(0), kFitOk);
    EXPECT_DOUBLE_EQ(m_n, 0.65);
    EXPECT_TRUE(m_data.m_bNAssumed[0]);

    CTestDataModel narrow;
    narrow.m_pPages = &m_pages;
    // These three points span only 4 Pa; n is still set to 0.65 while the status returned is
    // kFitOutsideLimits.
    CTestDataBuilder(narrow).Station(0, 0.0, {{48, 980, 48}, {50, 1000, 50}, {52, 1020, 52}}, 0.0);
    EXPECT_EQ(narrow.FitLeakageCurve(narrow.m_dBuildingPressure[0], narrow.m_dFlow[0], narrow.m_nRingCode[0], 5, &m_n,
                                     &m_c, 0),
              kFitOutsideLimits);
    EXPECT_DOUBLE_EQ(m_n, 0.65);
}

TEST_F(LeakageFit, SmallPressureClampedOnlyInTheWholeTestFit)
{
    // A corrected pressure of 0.004 Pa is raised to 0.01 in the whole-test fit, so C = 100 /
    // 0.01^0.65. The station fit below uses 0.004 as it is.
    m_build.Station(0, 0.0, {{0.004, 100, 10}}, 0.0);
    EXPECT_EQ(FitWhole(0), kFitOk);
    EXPECT_NEAR(m_c, 100 / std::pow(0.01, 0.65), 1e-3);
    EXPECT_EQ(FitStation(0, 0), kFitOk);
    EXPECT_NEAR(m_c, 100 / std::pow(0.004, 0.65), 1e-2);
}

TEST_F(LeakageFit, StationPressureDifferenceOfZeroIsNotValid)
{
    // Without the clamp the assumed-exponent formula would divide by 0^0.65.
    m_build.Station(0, 2.0, {{2.0, 100, 10}}, 2.0);
    EXPECT_EQ(FitStation(0, 0), kFitNotComputable);
    EXPECT_EQ(m_n, -1);
    EXPECT_EQ(m_c, -1);
    EXPECT_EQ(R(0, 0), -1);
}

TEST_F(LeakageFit, NoBarometricPressureIsNotValid)
{
    m_build.Station(0, 0.0, {{20, 600, 20}, {40, 900, 40}, {60, 1200, 60}}, 0.0);
    // With no barometric pressure either side, the fit reports kFitNotComputable and sets n to -1,
    // while C only has to stay finite.
    m_data.m_dBaroPressurePre[0][0] = m_data.m_dBaroPressurePost[0][0] = 0;
    EXPECT_EQ(FitWhole(0), kFitNotComputable);
    EXPECT_EQ(m_n, -1);
    EXPECT_TRUE(std::isfinite(m_c));
}

TEST_F(LeakageFit, EveryStationFittedOnItsOwn)
{
    // The second station's baseline is 1, so its points correct to 20, 40 and 60 on 50·ΔP^0.7.
    // FitAllStations must give each station its own n and C rather than one shared fit.
    m_build.Station(0, 0.0, {{20, 100 * std::pow(20.0, 0.6), 20}, {40, 100 * std::pow(40.0, 0.6), 40},
                             {60, 100 * std::pow(60.0, 0.6), 60}}, 0.0)
        .Station(0, 1.0, {{21, 50 * std::pow(20.0, 0.7), 20}, {41, 50 * std::pow(40.0, 0.7), 40},
                          {61, 50 * std::pow(60.0, 0.7), 60}}, 1.0);
    m_data.FitAllStations();
    EXPECT_NEAR(m_data.m_dStationN[0][0], 0.6, 1e-6);
    EXPECT_NEAR(m_data.m_dStationC[0][0], 100, 1e-4);
    EXPECT_NEAR(m_data.m_dStationN[0][1], 0.7, 1e-6);
    EXPECT_NEAR(m_data.m_dStationC[0][1], 50, 1e-4);
    EXPECT_NEAR(m_data.m_dStationR[0][1], 1.0, 1e-9);
    EXPECT_NEAR(m_data.m_dFlowFactor[0][1], 1.0, 1e-7);
}

// A reading the file could not give has no values and takes no part: the whole test and the
// station fit through the readings that remain, and a zero-flow reading without a value
// leaves the other one as the station's baseline.
TEST_F(LeakageFit, ReadingsWithoutValuesTakeNoPart)
{
    // Reading indices count the zero-flow reading first, so index 3 is the 42 Pa point, whose flow
    // of 7 lies off the curve. Once marked unreadable it drops out, and the remaining points fit
    // exactly.
    auto curve = [](double p) { return 100 * std::pow(p, 0.6); };
    m_build.Station(0, 2.0, {{22, curve(20), 20}, {32, curve(30), 30}, {42, 7, 40}, {52, curve(50), 50}}, 2.0);
    m_data.MarkUnread(0, 3, PointState::Unreadable, QStringLiteral("2 40 x42 100 7 0 0 END"));
    EXPECT_EQ(FitWhole(0), kFitOk);
    EXPECT_NEAR(m_n, 0.6, 1e-6);
    EXPECT_NEAR(m_c, 100, 1e-4);
    // Index 0 is the zero-flow reading before the station; with it missing, the 2 Pa reading after
    // it stays as the baseline, so the station fit gives the same curve.
    m_data.MarkUnread(0, 0, PointState::Missing, {});
    EXPECT_EQ(FitStation(0, 0), kFitOk);
    EXPECT_NEAR(m_n, 0.6, 1e-6);
    EXPECT_NEAR(m_c, 100, 1e-4);
    EXPECT_FALSE(m_data.IsReading(0, 3));
    EXPECT_TRUE(m_data.IsReading(0, 2));
}
