#pragma once
// What the test screen shows of a run, as one value: its phase, the direction and its counts,
// the status, the captions and the commands the phase offers. The engine makes it whole from
// its state; whoever shows or checks the run (the window, the program's tests) copies it and
// reads nothing else of the engine's run state.
#include <QString>

// The phase a test or a cruise is in; one value.
enum class RunPhase {
    Idle,       // no run: the gauges are monitored
    Starting,   // the start's checks, questions and auto-zero
    ZeroFlow,   // a zero-flow measurement of a run (before or after it)
    Adjusting,  // the fan brought to the target (by the operator in the semi-automatic method)
    Sampling,   // the readings of a point collected
    Cruising,   // a cruise holds its pressure
};

// The commands the window offers in the phase.
struct TestScreenButtons {
    bool start = false;
    bool cruise = false;
    bool clear = false;
    bool sample = false;
    bool pause = false;
    bool editEnvironment = false;
    bool next = false;
    bool previous = false;
};

struct TestRunSnapshot {
    RunPhase phase = RunPhase::Idle;
    int cruiseMode = 0; // 0 a test; 1 a cruise; 2 a cruise that measures the zero flow first
    int direction = 0;
    int pointCount[2] = {};
    int completedTests[2] = {};
    int ring[2] = {};        // the flow ring fitted, per direction
    double flowAxisMax[2] = {}; // the flow axis each direction keeps
    int step = 0;            // the target the run is at
    int gauges = 0;          // device slots in use (0: no devices ready)
    double fanCommand = 0.0;
    int statusId = 0;        // string id of the status, -1 a free text
    QString status;
    QString startCaption;
    QString cruiseCaption;
    TestScreenButtons buttons;

    bool Running() const { return phase != RunPhase::Idle && phase != RunPhase::Starting; }
};
