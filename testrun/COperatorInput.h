#pragma once
// The operator's input to a run (buttons, keys, slider) as a queue the window fills and the
// test engine takes from. Nothing here is global, so two engines can live in one process.
#include <condition_variable>
#include <deque>
#include <initializer_list>
#include <mutex>

// One action of the operator, queued by the window while the engine runs.
struct OperatorEvent {
    enum Kind {
        kStartStop,  // Start/Stop (or Cruise during a cruise) pressed; value 1: the button read Stop
        kPause,
        kSample,
        kEscape,
        kEnter,
        kSampleKey,  // the 'S' key
        kFanKeyDown, // value: the key (kKey*)
        kFanKeyUp,
        kSliderDown,
        kSliderMoved, // value: the slider position
        kSliderUp,
        kRingPicked, // value: the ring picked from the ring list
        // Taken between steps, while no run is under way (else dropped or kept for after it).
        kStartTest,    // Start Test pressed while the screen showed no run
        kCruise,       // Cruise pressed while the screen showed no run
        kResetDevices, // the view: stop the devices and find them again
        kCheckDevices, // the view: check the devices at the next pass
        kFanStop,      // the screen is left: the fan goes to rest
        kClear,
        kEditEnvironment, // Edit Env. Data
        kShowFitCurves,   // the fitted curves drawn from now on (F, or a graph that needs them)
        kDeletePoint,     // value: the point, detail: its direction
    };
    Kind kind = kStartStop;
    int value = 0;
    int detail = 0;
};

// Keys that step the fan.
enum FanKey { kKeySlider = 0, kKeyRight = 1, kKeyLeft, kKeyUp, kKeyDown, kKeyPageUp, kKeyPageDown };

// The operator's commands, one queue from the window to the engine. The window pushes from
// its thread; the engine's step that runs takes each command once, or drops it. The queue's
// own lock guards the events and the wake-up; nothing else.
class COperatorInput {
public:
    void Push(OperatorEvent::Kind kind, int value = 0, int detail = 0);
    bool Empty() const;
    bool Holds(OperatorEvent::Kind kind) const;
    // Takes the first event of one of the kinds; false when there is none.
    bool TakeFirst(OperatorEvent::Kind a, OperatorEvent::Kind b, OperatorEvent *taken);
    bool TakeFirstOf(std::initializer_list<OperatorEvent::Kind> kinds, OperatorEvent *taken);
    bool TakeFront(OperatorEvent *taken);
    // Drops every event of these kinds; the others keep their order.
    void Drop(std::initializer_list<OperatorEvent::Kind> kinds);
    void Clear();
    // Waits until a command is pushed, Wake() is called or ms have passed (a command already
    // queued does not end it); true when it was not the time that ended it.
    bool WaitForCommand(int ms);
    void Wake();

private:
    mutable std::mutex m_Lock; // m_Events, m_nPushes, m_bWake
    std::condition_variable m_Pushed;
    std::deque<OperatorEvent> m_Events;
    unsigned m_nPushes = 0;
    bool m_bWake = false;
};
