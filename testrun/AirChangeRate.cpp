#include "testrun/AirChangeRate.h"

#include <cmath>

#include "calc/CZelMathFunctions.h"

std::optional<double> LiveAirChangeRate(double buildingPressure, double flow, double volume, double n, bool fitted)
{
    const double p = std::fabs(buildingPressure);
    if (volume <= 0.01 || p <= 40.0 || p >= 60.0)
        return std::nullopt;
    if (!fitted)
        n = ZelMath::kAssumedExponent;
    // Flows and volumes are held in m³/h and m³: the unit factors are 1 here.
    return (60.0 * flow / volume) / 60.0 * std::pow(50.0 / p, n);
}
