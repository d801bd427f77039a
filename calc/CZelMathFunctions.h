#pragma once
// The measurement formulas: air density, the flow correction for air density, the
// envelope flow coefficient, leakage areas, running statistics of sampled readings, the
// rounding of graph axis limits and the least-squares step of the leakage curve fit.
// Everything is double precision; nothing here shows or stores anything except the
// correlation of each fit.
#include "common/Globals.h"

class CZelMathFunctions {
public:
    CZelMathFunctions() = default;
    virtual ~CZelMathFunctions() = default;

    // ρ = P / ((T + 273.15) · 287.055). Both densities are 0 when P ≤ 0 or a temperature is
    // at or below absolute zero (conditions never entered): no density is known then.
    void AirDensities(int temperatureUnit, double indoorTemp, double outdoorTemp, double baroPressurePa,
                      double *indoorDensity, double *outdoorDensity) const;
    // −1 for a direction other than 0 and 1, and also (not valid) when the densities are
    // unknown, so that no NaN reaches a fit.
    double DensityFlowFactor(double n, int temperatureUnit, double indoorTemp, double outdoorTemp,
                             double baroPressurePa, int direction) const;
    // 0 when n ≤ 0 or the density is not positive.
    double EnvelopeFlowCoefficient(QChar testMode, double c, double n, double indoorDensity,
                                   double outdoorDensity) const;
    int EffectiveOpeningArea(double *area, double c, double n) const;
    int EquivalentLeakageAreaUk(double *area, double q) const;
    bool IsValidPowerLaw(double c, double n) const;

    double UpdateRunningMean(double mean, int count, double value) const;
    void RunningMeanAndDeviation(double *mean, double *deviation, int count, double value) const;
    double Mean(const double *values, int count) const;

    // digit × 10^power. A value of 0, infinity or NaN has no such form: the result is 0
    // with digit 0 and power 0, which callers take as "not valid".
    double NiceAxisValue(double value, bool roundUp, int *digit, int *power) const;

    // Unweighted least squares of ln Q on ln ΔP. r goes to m_dCorrelation[direction][slot];
    // when the points give no regression line (all ΔP equal) n and C are −1 and r −1; when
    // all Q are equal r is −1 (not valid) because it is 0/0.
    void FitPowerLaw(int direction, int slot, const double *deltaP, const double *flow, int count, double *n,
                     double *c);

    // FitStatistics: r of the last fit of each direction and slot, −1 when no regression.
    double m_dCorrelation[kDirectionCount][kMaxTests] = {};
};

// Constants of the formulas.
namespace ZelMath {
// 1.204097 rounded to single precision, then used as a double.
constexpr double kStandardAirDensity = static_cast<double>(1.204097f);
constexpr double kGasConstantDryAir = 287.055;
constexpr double kKelvinOffset = 273.15;
constexpr double kEoaFactor = 0.131436;
constexpr double kEoaReferencePressure = 50.0;
constexpr double kAssumedExponent = 0.65;
} // namespace ZelMath
