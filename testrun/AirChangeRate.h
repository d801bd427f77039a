#pragma once
// The air change rate the live display shows while the building is near 50 Pa.
#include <optional>

// Air changes an hour at 50 Pa from a flow (m³/h) measured at buildingPressure (Pa, either
// sign) through a building of this volume (m³): shown strictly between 40 and 60 Pa, with
// the exponent n of the direction's fit, or the assumed exponent before a test is fitted.
// None outside that window or without a volume.
std::optional<double> LiveAirChangeRate(double buildingPressure, double flow, double volume, double n, bool fitted);
