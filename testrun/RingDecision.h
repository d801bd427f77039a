#pragma once
// The decision on the fan's ring from the last readings of a fan adjustment: stay and sample,
// change to a smaller or a larger opening, or give up with a status the step reports. A
// function of the readings and of what the run remembers of the rings it came from.

// What the step knows as it decides.
struct RingDecisionInput {
    double fanPressure = 0.0;
    double deltaP = 0.0;      // building pressure less p0
    int directionFlag = 0;    // 1: depressurisation (the target is negative)
    int ring = 0;             // the ring fitted now (0 is the open fan)
    double target = 0.0;      // the target pressure, as a positive number
    double tolerance = 0.0;
    const double *deltaPs = nullptr; // the history of deltaP
    int count = 0;
    bool full = false;        // the history holds all its readings
    double minFanPressure = 0.0; // the ring's minimum usable fan pressure
    double fanCommand = 0.0;
    double fullScale = 0.0;   // the fan command at full speed
    int largestRing = 0;      // the smallest opening of the fan
};

// What the run remembers between decisions: the ring it came from (-1 none) and a ring the
// operator picked (-1 none), which wins once.
struct RingMemory {
    int prevRing = -1;
    int forcedRing = -1;
};

struct RingDecisionResult {
    int nextRing = -1; // -1: stay on the ring
    // 0 go on adjusting, 1 on target: sample, 2 full speed on the largest opening usable,
    // 3 fan pressure too low on the smallest ring, 6 no fan pressure, 7 no building pressure,
    // 8 neither pressure, 9 no fan pressure at half speed.
    int status = 0;
};

RingDecisionResult DecideRing(const RingDecisionInput &in, RingMemory &memory);
