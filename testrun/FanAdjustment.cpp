/*
 * Arithmetic of one fan adjustment, each function working from its inputs alone: the step size,
 * the next clamped command, the next gain and target acceptance.
 */
#include "testrun/FanAdjustment.h"

#include <algorithm>
#include <cmath>

double AdjustStepSize(double error)
{
    const double a = std::fabs(error);
    return a < 10.0 ? a / 2.0 : 5.0;
}

double NextFanCommand(const FanPassInput &in)
{
    const double s = in.directionFlag == 1 ? -1.0 : 1.0;
    double step;
    if (in.error > 0.0)
        step = in.change < 0.0 ? 0.0 : -s * in.rate * AdjustStepSize(in.error);
    else
        step = in.change > 0.0 ? 0.0 : s * in.rate * AdjustStepSize(in.error);
    double command = in.command;
    // Pass 1 keeps the command; e.g. error 12 Pa, rate 2, pressurising and not falling: the step
    // is -2 times 5, so the command drops by 10.
    if (in.pass >= 2)
        command += step;
    return std::clamp(command, 0.0, in.fullScale);
}

double NextFanGain(double gain, int previousTrend, int trend, bool dataBox, bool cruise)
{
    if (trend != previousTrend)
        return 1.0;
    return std::min(gain * 1.2, dataBox || cruise ? 20.0 : 80.0);
}

bool TargetAccepted(const TargetReadings &in)
{
    return in.ringSaysSample && in.gain <= 1.4 &&
           (in.collectAtHighest || std::fabs(std::fabs(in.deltaP) - std::fabs(in.target)) <= in.tolerance);
}
