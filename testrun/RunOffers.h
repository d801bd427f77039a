#pragma once
// What the test screen offers the operator, written once: for the run's stance (its phase,
// the method, a cruise, an auto-zero, a stop under way, a reconnection…) the buttons it
// enables, what Esc and Enter mean, and whether the S key, a ring and the fan keys are taken.
// The buttons the engine publishes (TestRunSnapshot::buttons) and the command table's "not
// offered" (COperatorCommands) both read it, and so does the step that takes Esc: a press the
// screen shows enabled is the press the table takes.
#include "testrun/TestRunSnapshot.h"

// The run as far as what the screen offers goes; the engine makes it of its own state.
struct RunStance {
    RunPhase phase = RunPhase::Idle;
    bool manual = false;        // the manual method: the screen offers no run
    bool semi = false;          // the semi-automatic method: the operator sets the fan
    bool cruise = false;        // the run under way (or starting) is a cruise
    bool onTarget = false;      // the current target is accepted: its point is about to be collected
    bool autoZeroing = false;   // the sensors are being zeroed
    bool stopping = false;      // the run stops at its next step (no reconnection under way)
    bool reconnecting = false;  // a lost WiFi gauge is being reconnected
    bool startWaits = false;    // the semi-automatic start waits after the ring box for the first step
    int gauges = 0;             // device slots in use (0: no devices ready)
    bool anyCompleted = false;  // either direction has a completed test
    bool completedHere = false; // the direction shown has a completed test
};

// What Esc or Enter does where the screen takes it.
enum class KeyMeaning {
    kNone,  // not offered
    kPause, // the pause prompt at the next step (exactly where Pause is enabled)
    kStop,  // the run asks how to end (in a zero flow: "end testing?"; in a reconnection: it gives up)
};

struct RunOffers {
    TestScreenButtons buttons;
    KeyMeaning escape = KeyMeaning::kNone;
    KeyMeaning enter = KeyMeaning::kNone;
    bool sampleKey = false;   // the S key asks for a sample
    bool ringPick = false;    // a ring picked from the list or by its key
    bool deletePoint = false; // a point deleted on the graph
    bool fanKeys = false;     // a fan key steps the fan (pressed; its release is always taken)
    bool sliderMoves = false; // the slider sets the fan

    bool operator==(const RunOffers &) const = default;
};

RunOffers OffersOf(const RunStance &stance);
