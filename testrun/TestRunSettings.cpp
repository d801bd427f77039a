/*
 * Turns the data-samples setting into a reading count, clamped from 1 to 100000.
 */
#include "testrun/TestRunSettings.h"

#include <algorithm>
#include <cmath>

int TestRunSettings::SampleCount() const
{
    if (!std::isfinite(dataSamples) || dataSamples < 1.0)
        return 1;
    return static_cast<int>(std::min(std::floor(dataSamples), 100000.0));
}
