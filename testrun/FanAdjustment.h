#pragma once
// The fan adjustment's arithmetic, from the readings to the fan: the command one pass of an
// adjustment leads to, the gain the next adjustment works with, and whether the readings of
// a step accept the target. Functions of what the step knows; the step sends the command.

// The step a pass takes, in pascals, for a building this far off its target: half the error
// below 10 Pa, 5 from 10 Pa on, either sign.
double AdjustStepSize(double error);

// What one pass of an adjustment knows.
struct FanPassInput {
    int pass = 1;           // 1 only measures; 2 to 10 move the fan
    double command = 0.0;   // the fan command before the pass
    double error = 0.0;     // building pressure less p0, less the target (both signed)
    double change = 0.0;    // how far that pressure moved since the pass before
    int directionFlag = 0;  // 1: depressurisation (a higher command lowers the pressure)
    double rate = 1.0;      // counts a pascal of step: the gain times the fan's adjustment rate
    double fullScale = 0.0; // the device's highest command
};

// The command after the pass, within 0..fullScale. A building already moving toward its
// target is left to it.
double NextFanCommand(const FanPassInput &in);

// The gain of the next adjustment, from the way the command moved over the last two
// (trends: -1 down, +1 up or still): while it keeps its way the gain grows by 1.2, up to 80
// with a gauge in the first slot and 20 with the data box or in a cruise; once it turns, 1.
double NextFanGain(double gain, int previousTrend, int trend, bool dataBox, bool cruise);

// What a step of the automatic method knows as it decides whether to sample.
struct TargetReadings {
    bool ringSaysSample = false;   // the ring decision: on target, sample here
    double gain = 1.0;             // after this step's adjustment
    bool collectAtHighest = false; // the target cannot be reached: sample where the fan is
    double deltaP = 0.0;           // building pressure less p0
    double target = 0.0;
    double tolerance = 0.0;
};

// The target is accepted once the ring decision says sample, the command no longer runs one
// way (the gain is back to 1.4 or less) and the pressure is within the tolerance of the
// target (or the target cannot be reached).
bool TargetAccepted(const TargetReadings &in);
