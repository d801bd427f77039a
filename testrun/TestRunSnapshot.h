#pragma once
// What the test screen shows of a run, as one value: its phase, the direction and its counts,
// the live readings as numbers, the status and the captions as string ids with what goes
// into them, the graph's run state and the commands the phase offers. The engine makes it
// whole from its state; whoever shows or checks the run (the window, the program's tests)
// copies it and reads nothing else of the engine's run state. The texts are the screen's to
// make (TestScreenTexts).
#include <optional>
#include <vector>

#include <QChar>
#include <QString>

#include "common/Zones.h"
#include "testrun/LeakageGraphBuilder.h"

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

    bool operator==(const TestScreenButtons &) const = default;
};

// The status line: a string of the table, a string with what goes into it, or a text given
// whole (by the view's timer).
struct RunStatus {
    enum Kind {
        kNone,
        kString,             // stringId
        kAdjustingFan,       // "Adjusting Fan for %3.1f Pa Target Pressure" with target
        kSampling,           // "Sampling Data"
        kAutoZeroing,        // "Auto Zeroing Pressure Sensors"
        kReconnecting,       // "Lost Connection - Attempting Reconnect"
        kDeviceNotConnected, // the device of slot, then "IS NOT CONNECTED"
        kDeviceOverRange,    // the device of slot, then "IS OVER RANGE"
        kText,               // text
    };
    Kind kind = kNone;
    int stringId = 0;
    double target = 0.0;
    int slot = 0;
    QString text;

    static RunStatus String(int id)
    {
        RunStatus s;
        s.kind = kString;
        s.stringId = id;
        return s;
    }
    static RunStatus Of(Kind kind, int slot = 0)
    {
        RunStatus s;
        s.kind = kind;
        s.slot = slot;
        return s;
    }
    static RunStatus AdjustingFan(double target)
    {
        RunStatus s;
        s.kind = kAdjustingFan;
        s.target = target;
        return s;
    }
    static RunStatus Text(const QString &text)
    {
        RunStatus s;
        s.kind = text.isEmpty() ? kNone : kText;
        s.text = text;
        return s;
    }
    bool operator==(const RunStatus &) const = default;
};

// The live readings the value texts show; an empty one shows nothing.
struct LiveReadings {
    std::optional<double> flow;
    bool flowLow = false; // the fan pressure at or below the ring's least: "Low" in the flow's place
    std::optional<double> fanPressure;
    std::optional<double> buildingPressure;
    std::optional<double> baseline;      // the zero-flow pressure of the run
    std::optional<double> airChangeRate; // near 50 Pa only
    std::optional<int> samples;          // readings of the point or of the zero flow so far
    std::optional<int> seconds;
    std::optional<double> zone[kZoneSlots]; // zones at their own number

    // The readings of a gauge that has gone, or of a fan now covered, leave the screen.
    void ClearPressures()
    {
        flow.reset();
        flowLow = false;
        fanPressure.reset();
        buildingPressure.reset();
    }
};

// One reading of the point being collected, drawn on the graph while it is collected.
struct LiveSample {
    double pressure; // building pressure less p0
    double flow;
};

struct TestRunSnapshot {
    RunPhase phase = RunPhase::Idle;
    int run = 0;        // the starts taken so far: the number of the run under way or last begun
    int cruiseMode = 0; // 0 a test; 1 a cruise; 2 a cruise that measures the zero flow first
    int direction = 0;
    QChar fanCode = QLatin1Char('3'); // the fan the engine measures with
    int pointCount[2] = {};
    int completedTests[2] = {};
    int ring[2] = {};             // the flow ring fitted, per direction
    int step = 0;                 // the target the run is at
    int gauges = 0;               // device slots in use (0: no devices ready)
    bool devicesLive = false;     // every device the test needs connected, and not off line
    double fanCommand = 0.0;
    double sliderCommand = 0.0;   // the command the slider keeps while no run drives the fan
    double sliderMax = 0.0;       // the full scale of the device in slot 0
    RunStatus status;
    // The captions follow the phase: "Stop Test" (or "Stop Cruise") until the run is idle.
    int startCaptionId = 0;       // "Start Test" or "Stop Test"
    int cruiseCaptionId = 0;      // "Cruise" or "Stop Cruise"
    TestScreenButtons buttons;
    // The ring list and the slider, as the phase offers a ring picked and a slider moved.
    bool ringListOffered = false;
    bool sliderOffered = false;
    LiveReadings live;
    int revision = 0;             // moves on whenever a command of the screen changed the test data
    // Every command the window sent with a number up to this one has been judged: refused, or
    // taken and answered (a start: its run under way or given up). The window holds a press
    // as pending until then.
    unsigned judgedSeq = 0;

    // The graph: what it draws of the run (the flow axis each direction keeps among it), the
    // cross-hair of the latest reading and the readings of the point being collected.
    ScreenGraphState graph;
    bool crossHairShown = false;
    double crossHairPressure = 0.0;
    double crossHairFlow = 0.0;
    std::vector<LiveSample> liveSamples;

    // The zone panel, zones 3..8 at their own index: the zone's name and the device and
    // channel that measure it.
    QString zoneName[kZoneSlots];
    QString zoneDevice[kZoneSlots];
    QString zoneChannel[kZoneSlots];
    int batteryBadgeSlot = -1; // the gauge whose battery is low, -1 none
    int channelsInUse = 0;     // pressure channels the gauges give the run
    // A device check under way (the engine asks the gauges meanwhile), and the checks ended so
    // far: whoever watches the run tells one check from the next by these, not by the clock.
    // The screen shows neither: the device-check tests press Previous within a check and count
    // the checks that end after a press.
    bool deviceCheck = false;
    int deviceChecksDone = 0;
    // The engine waits on a device's reply, and the replies it waited on so far. The screen
    // shows neither: the device-check tests press Start within a wait on a silent gauge.
    bool deviceWait = false;
    int deviceWaits = 0;

    bool Running() const { return phase != RunPhase::Idle && phase != RunPhase::Starting; }
    // A run or its start is under way.
    bool Busy() const { return phase != RunPhase::Idle; }
};
