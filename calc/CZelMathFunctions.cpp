/*
 * Implements the measurement formulas as independent double-precision routines: air density from
 * the ideal-gas law, the density correction of measured flow, the envelope flow coefficient,
 * leakage areas, running statistics, axis rounding and the log-log least-squares fit.
 * DensityFlowFactor is the only method that calls another, getting its densities from
 * AirDensities. Bad input gives a sentinel (0 or −1) rather than NaN, so callers test the sign or
 * zero before using a result. FitPowerLaw is the only method that writes state, storing each fit's
 * correlation in m_dCorrelation by direction and slot.
 */
#include "calc/CZelMathFunctions.h"

#include <cmath>

using namespace ZelMath;

void CZelMathFunctions::AirDensities(int, double indoorTemp, double outdoorTemp, double baroPressurePa,
                                     double *indoorDensity, double *outdoorDensity) const
{
    // The negated comparisons also reject NaN, since any comparison with NaN is false.
    // Temperatures are taken as degrees Celsius. Example: 101325 Pa at 20 °C gives 101325 /
    // (293.15 · 287.055) ≈ 1.204.
    const auto density = [baroPressurePa](double temp) {
        const double kelvin = temp + kKelvinOffset;
        if (!(baroPressurePa > 0.0) || !(kelvin > 0.0) || !std::isfinite(baroPressurePa) || !std::isfinite(kelvin))
            return 0.0;
        return baroPressurePa / (kelvin * kGasConstantDryAir);
    };
    *indoorDensity = density(indoorTemp);
    *outdoorDensity = density(outdoorTemp);
}

double CZelMathFunctions::DensityFlowFactor(double n, int temperatureUnit, double indoorTemp, double outdoorTemp,
                                            double baroPressurePa, int direction) const
{
    // Direction 0 puts the outdoor density under the square root and raises the indoor density to
    // the power; direction 1 swaps the two.
    if (direction != 0 && direction != 1)
        return -1.0;
    double in = 0.0;
    double out = 0.0;
    AirDensities(temperatureUnit, indoorTemp, outdoorTemp, baroPressurePa, &in, &out);
    // AirDensities leaves 0 when the conditions give no density, so one zero density makes the
    // whole factor invalid.
    if (!(in > 0.0) || !(out > 0.0))
        return -1.0;
    // When both densities equal kStandardAirDensity, each ratio is 1 and the factor is exactly 1
    // for any n.
    const double factor = direction == 0
                              ? std::sqrt(kStandardAirDensity / out) * (out / in) * std::pow(in / kStandardAirDensity, 1.0 - n)
                              : std::sqrt(kStandardAirDensity / in) * (in / out) * std::pow(out / kStandardAirDensity, 1.0 - n);
    // An overflow to infinity is reported like invalid input, so callers only need to test for −1.
    return std::isfinite(factor) ? factor : -1.0;
}

double CZelMathFunctions::EnvelopeFlowCoefficient(QChar testMode, double c, double n, double indoorDensity,
                                                  double outdoorDensity) const
{
    if (!(n > 0.0))
        return 0.0;
    // Only 'P' selects the indoor density; any other letter uses the outdoor density.
    const double density = testMode == QLatin1Char('P') ? indoorDensity : outdoorDensity;
    if (!(density > 0.0))
        return 0.0;
    // At standard density the divisor is 1 and c comes back unchanged.
    const double value = c / std::pow(density / kStandardAirDensity, 1.0 - n);
    return std::isfinite(value) ? value : 0.0;
}

int CZelMathFunctions::EffectiveOpeningArea(double *area, double c, double n) const
{
    *area = 0.0;
    // On an invalid curve the area stays 0 and the return is 0. Example: c = 100 and n = 0.65 give
    // 50^0.65 ≈ 12.72, then 12.72 · 100 · 0.131436 ≈ 167.2.
    if (!IsValidPowerLaw(c, n))
        return 0;
    *area = std::pow(kEoaReferencePressure, n) * c * kEoaFactor;
    return 1;
}

int CZelMathFunctions::EquivalentLeakageAreaUk(double *area, double q) const
{
    *area = q / 3600.0 / 5.57;
    return 1;
}

bool CZelMathFunctions::IsValidPowerLaw(double c, double n) const
{
    // An infinite n fails the range test and an infinite c fails isinf, so only finite values
    // within the bounds pass.
    if (n < 0.1 || n > 10.0 || c <= 0.0001 || std::isnan(n) || std::isnan(c) || std::isinf(c))
        return false;
    return true;
}

double CZelMathFunctions::UpdateRunningMean(double mean, int count, double value) const
{
    if (count == 0)
        return value;
    // Weights the old mean by its count. Example: mean 4 over 3 values, then adding 8, gives (12 +
    // 8) / 4 = 5.
    return (count * mean + value) / (count + 1);
}

void CZelMathFunctions::RunningMeanAndDeviation(double *mean, double *deviation, int count, double value) const
{
    if (count <= 0) {
        *mean = value;
        *deviation = 0.0;
        return;
    }
    const double k = count;
    const double m = *mean;
    const double s = *deviation;
    const double newMean = (k * m + value) / (k + 1.0);
    // Rebuilds the sum of squares from the sample deviation (n − 1 denominator) as (k − 1)s² +
    // k·m². The radicand is then the new sample variance, and fabs absorbs a slightly negative
    // rounding result. Example: after the value 2 (k = 1, s = 0), adding 4 gives a mean of 3 and a
    // deviation of √2.
    const double sumOfSquares = k * (((k - 1.0) / k) * s * s + m * m);
    const double radicand = ((k + 1.0) / k) * ((sumOfSquares + value * value) / (k + 1.0) - newMean * newMean);
    *mean = newMean;
    *deviation = std::sqrt(std::fabs(radicand));
}

double CZelMathFunctions::Mean(const double *values, int count) const
{
    if (count <= 0)
        return 0.0;
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += values[i];
    return sum / count;
}

double CZelMathFunctions::NiceAxisValue(double value, bool roundUp, int *digit, int *power) const
{
    // The sign is dropped, so −5 and 5 give the same result.
    double a = std::fabs(value);
    if (a == 0.0 || !std::isfinite(a)) {
        *digit = 0;
        *power = 0;
        return 0.0;
    }
    int p = 0;
    if (a >= 1.0) {
        while (a >= 10.0) {
            a /= 10.0;
            ++p;
        }
    } else {
        while (a < 1.0) {
            a *= 10.0;
            --p;
        }
    }
    // a now lies in [1, 10). Truncation rounds down; roundUp moves to the next digit unless a is
    // already whole. Example: 0.0347 rounded up becomes 3.47 × 10⁻², so digit 4 and power −2 give
    // 0.04. For 9.5 rounded up, the digit 10 rolls over to 1 × 10¹.
    int d = static_cast<int>(a);
    if (roundUp && d != a) {
        ++d;
        if (d == 10) {
            d = 1;
            ++p;
        }
    }
    *digit = d;
    *power = p;
    return d * std::pow(10.0, p);
}

void CZelMathFunctions::FitPowerLaw(int direction, int slot, const double *deltaP, const double *flow, int count,
                                    double *n, double *c)
{
    // r is a reference into m_dCorrelation, so every exit path below stores the correlation for
    // this direction and slot.
    double &r = m_dCorrelation[direction][slot];
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (int i = 0; i < count; ++i) {
        // A zero pressure is replaced by 0.001 so that its logarithm is finite. fabs lets negative
        // pressure differences fit the same line.
        const double p = deltaP[i] == 0.0 ? 0.001 : deltaP[i];
        const double x = std::log(std::fabs(p));
        const double y = std::log(flow[i]);
        sx += x;
        sy += y;
        sxx += x * x;
        syy += y * y;
        sxy += x * y;
    }
    const double nPoints = count;
    const double varX = nPoints * sxx - sx * sx;
    const double varY = nPoints * syy - sy * sy;
    const double covXY = nPoints * sxy - sx * sy;
    // Fewer than two points, or all pressures equal, leave no slope, so n, c and r are all set to
    // −1.
    if (count < 2 || !(varX > 0.0) || !std::isfinite(varX) || !std::isfinite(covXY)) {
        *n = -1.0;
        *c = -1.0;
        r = -1.0;
        return;
    }
    *n = covXY / varX;
    *c = std::exp(sy / nPoints - *n * sx / nPoints);
    // This is r² = cov² / (varX · varY). Taking its square root gives |r|, so r never reports the
    // sign of the slope.
    const double radicand = (covXY * covXY / varX) / varY;
    // Equal flows leave only rounding noise in varY: r would be 0/0.
    const bool flowsVary = varY > 1e-12 * nPoints * syy;
    r = (flowsVary && std::isfinite(radicand)) ? std::sqrt(radicand) : -1.0;
}
