/*
 * Tests the numeric helpers of CZelMathFunctions with GoogleTest, each test building its own
 * instance so no state carries between cases. Functions that can fail are checked both on worked
 * values and on their failure results: a 0 or -1 sentinel, or a 0/1 return with the output zeroed
 * through its pointer. Two suites are value-parameterised, and a lambda names each generated case
 * after its `name` field. FitPowerLaw is also checked through the `m_dCorrelation` table it fills,
 * indexed by its first two arguments.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "calc/CZelMathFunctions.h"

TEST(AirDensity, StandardConditionsAndTheStandardDensity)
{
    CZelMathFunctions math;
    double in = 0, out = 0;
    math.AirDensities(1, 20.0, 20.0, 101325.0, &in, &out);
    EXPECT_DOUBLE_EQ(in, 1.2040973427229398);
    EXPECT_DOUBLE_EQ(out, 1.2040973427229398);
    // The computed density and the constant differ only in the seventh significant digit, so the
    // constant is checked on its own rather than used as the expected value above.
    EXPECT_DOUBLE_EQ(ZelMath::kStandardAirDensity, 1.204097032546997);
}

TEST(AirDensity, NoPressureOrAbsoluteZeroGivesNoDensityInsteadOfInfinity)
{
    CZelMathFunctions math;
    // Both outputs start at -1, so a result of 0 proves the function wrote it.
    double in = -1, out = -1;
    math.AirDensities(1, 20.0, -273.15, 0.0, &in, &out);
    EXPECT_EQ(in, 0.0);
    EXPECT_EQ(out, 0.0);
    // Only the indoor temperature is at absolute zero, so only `in` drops to 0; the outdoor
    // density is still worked out.
    math.AirDensities(1, -273.15, 20.0, 101325.0, &in, &out);
    EXPECT_EQ(in, 0.0);
    EXPECT_GT(out, 1.0);
}

struct FactorCase {
    const char *name;
    double indoor, outdoor, baro;
    int direction;
    double expected, tolerance;
};

class DensityFlowFactorTest : public ::testing::TestWithParam<FactorCase> {};

TEST_P(DensityFlowFactorTest, MatchesTheWorkedValues)
{
    const FactorCase &c = GetParam();
    CZelMathFunctions math;
    const double f = math.DensityFlowFactor(0.65, 1, c.indoor, c.outdoor, c.baro, c.direction);
    EXPECT_NEAR(f, c.expected, c.tolerance);
}

// Only directions 0 and 1 are valid. Invalid input returns exactly -1, so those cases use a
// tolerance of 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, DensityFlowFactorTest,
    ::testing::Values(FactorCase{"EqualConditions", 20, 20, 101325, 0, 1.0, 1e-7},
                      FactorCase{"ColdOutsidePressurising", 20, 0, 101325, 0, 1.03596, 1e-5},
                      FactorCase{"ColdOutsideDepressurising", 20, 0, 101325, 1, 0.95511, 1e-5},
                      FactorCase{"OtherDirection", 20, 20, 101325, 2, -1.0, 0},
                      FactorCase{"NoBarometricPressureIsNotValid", 20, 20, 0, 0, -1.0, 0},
                      FactorCase{"AbsoluteZeroIsNotValid", -273.15, 20, 101325, 1, -1.0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(EnvelopeAndLeakageAreas, WorkedValues)
{
    CZelMathFunctions math;
    EXPECT_NEAR(math.EnvelopeFlowCoefficient(QLatin1Char('P'), 100, 0.65, 1.15, 5.0), 101.622, 1e-3);
    // The last argument changes from 5.0 to 0.5 with no change in the result for 'P'.
    EXPECT_NEAR(math.EnvelopeFlowCoefficient(QLatin1Char('P'), 100, 0.65, 1.15, 0.5), 101.622, 1e-3);
    EXPECT_EQ(math.EnvelopeFlowCoefficient(QLatin1Char('P'), 100, 0.0, 1.15, 1.15), 0.0);
    EXPECT_EQ(math.EnvelopeFlowCoefficient(QLatin1Char('D'), 100, 0.65, 1.15, 0.0), 0.0);

    double area = -1;
    // A return of 1 means success with the area written. A return of 0 means failure, and the area
    // is set to 0 rather than left at -1.
    EXPECT_EQ(math.EffectiveOpeningArea(&area, 100, 0.65), 1);
    EXPECT_NEAR(area, 167.126, 1e-3);
    // An exponent of 0.09 lies below the 0.1 limit that IsValidPowerLaw accepts, and a coefficient
    // of 0.0001 is rejected there too, so both fail here.
    EXPECT_EQ(math.EffectiveOpeningArea(&area, 100, 0.09), 0);
    EXPECT_EQ(area, 0.0);
    EXPECT_EQ(math.EffectiveOpeningArea(&area, 0.0001, 0.65), 0);
    EXPECT_EQ(area, 0.0);
    EXPECT_EQ(math.EquivalentLeakageAreaUk(&area, 1000), 1);
    EXPECT_NEAR(area, 0.0498703, 1e-7);
}

TEST(PowerLawValidity, LimitsAreInclusiveForNAndExclusiveForC)
{
    CZelMathFunctions math;
    // The coefficient comes first and the exponent second. An exponent of exactly 0.1 or 10
    // passes, while a coefficient of exactly 0.0001 fails.
    EXPECT_EQ(math.IsValidPowerLaw(1, 0.1), 1);
    EXPECT_EQ(math.IsValidPowerLaw(1, 10), 1);
    EXPECT_EQ(math.IsValidPowerLaw(1, 10.0001), 0);
    EXPECT_EQ(math.IsValidPowerLaw(0.0001, 0.65), 0);
    EXPECT_EQ(math.IsValidPowerLaw(0.00011, 0.65), 1);
}

TEST(RunningStatistics, MeanAndSampleDeviation)
{
    CZelMathFunctions math;
    double mean = 0, sd = 0;
    // The third argument is the zero-based index of the value. For 1, 2 and 3 the mean is 2, and
    // the sample deviation is sqrt((1 + 0 + 1) / 2) = 1.
    math.RunningMeanAndDeviation(&mean, &sd, 0, 1);
    math.RunningMeanAndDeviation(&mean, &sd, 1, 2);
    math.RunningMeanAndDeviation(&mean, &sd, 2, 3);
    EXPECT_DOUBLE_EQ(mean, 2.0);
    EXPECT_NEAR(sd, 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(math.UpdateRunningMean(0, 0, 7), 7.0);
    // The expected 3.0 matches a mean of 2 over three earlier values taking in 6: (2 × 3 + 6) / 4.
    EXPECT_DOUBLE_EQ(math.UpdateRunningMean(2, 3, 6), 3.0);
    const double values[] = {1, 2, 6};
    EXPECT_DOUBLE_EQ(math.Mean(values, 3), 3.0);
}

struct AxisCase {
    const char *name;
    double value;
    bool roundUp;
    int digit, power;
    double result;
};

class NiceAxisValueTest : public ::testing::TestWithParam<AxisCase> {};

TEST_P(NiceAxisValueTest, RoundsToOneDigit)
{
    const AxisCase &c = GetParam();
    CZelMathFunctions math;
    // Both outputs start at -5, so the invalid cases prove that 0 was written.
    int digit = -5, power = -5;
    EXPECT_NEAR(math.NiceAxisValue(c.value, c.roundUp, &digit, &power), c.result, 1e-12);
    EXPECT_EQ(digit, c.digit);
    EXPECT_EQ(power, c.power);
}

// A value is rounded to one significant digit times a power of ten. For example, 0.0234 rounded up
// gives digit 3 and power -2, so 0.03. Rounding 9.5 up carries over to digit 1 and power 1, so 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, NiceAxisValueTest,
    ::testing::Values(AxisCase{"SmallUp", 0.0234, 1, 3, -2, 0.03}, AxisCase{"NineAndAHalfUp", 9.5, 1, 1, 1, 10},
                      AxisCase{"ExactThousand", 1000, 1, 1, 3, 1000}, AxisCase{"NineAndAHalfDown", 9.5, 0, 9, 0, 9},
                      AxisCase{"NegativeUsesMagnitude", -450, 1, 5, 2, 500},
                      // No power of ten brings these into 1..10: not valid, and no endless loop.
                      AxisCase{"Zero", 0.0, 1, 0, 0, 0}, AxisCase{"Infinity", INFINITY, 1, 0, 0, 0},
                      AxisCase{"NaN", NAN, 0, 0, 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FitPowerLaw, ExactCurveAndEqualFlows)
{
    CZelMathFunctions math;
    double p[] = {20, 30, 40, 50, 60};
    double q[5];
    for (int i = 0; i < 5; ++i)
        q[i] = 100 * std::pow(p[i], 0.6);
    double n = 0, c = 0;
    // The flows lie exactly on q = 100 × p^0.6, so the fit must recover n = 0.6, C = 100 and a
    // correlation of 1, stored at row 0 and column 3.
    math.FitPowerLaw(0, 3, p, q, 5, &n, &c);
    EXPECT_NEAR(n, 0.6, 1e-12);
    EXPECT_NEAR(c, 100, 1e-9);
    EXPECT_NEAR(math.m_dCorrelation[0][3], 1.0, 1e-12);

    // All flows equal: r would be 0/0; it is marked not valid.
    const double flat[] = {500, 500, 500, 500, 500};
    math.FitPowerLaw(1, 0, p, flat, 5, &n, &c);
    EXPECT_NEAR(n, 0.0, 1e-12);
    EXPECT_EQ(math.m_dCorrelation[1][0], -1.0);
    EXPECT_TRUE(std::isfinite(c));
}
