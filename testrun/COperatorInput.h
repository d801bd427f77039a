#pragma once
// The operator's input to a run (buttons, keys, slider) as a queue the window fills and the
// test engine takes from. Nothing here is global, so two engines can live in one process.
#include <condition_variable>
#include <deque>
#include <mutex>

// One command of the operator, queued by the window: what was pressed, never what the window
// thinks it means. It carries its identity: the number the queue gives it, and the run the
// window showed when it was given (its number, and whether it was under way). The engine
// decides what it means from its own state and that identity (COperatorCommands).
struct OperatorEvent {
    enum Kind {
        kStartStop, // the Start/Stop button
        kCruise,    // the Cruise button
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
        kRingPicked,   // value: the ring picked from the ring list
        kResetDevices, // the view: stop the devices and find them again
        kCheckDevices, // the view: check the devices at the next pass
        kFanStop,      // the screen is left: the fan goes to rest
        kClear,
        kEditEnvironment, // Edit Env. Data
        kShowFitCurves,   // the fitted curves drawn from now on (value kByKey: the F key, which
                          // shows them for a direction tested; 0: a graph that needs them)
        kDeletePoint,     // value: the point, detail: its direction
        kKindCount
    };
    static constexpr int kByKey = 1;

    Kind kind = kStartStop;
    int value = 0;
    int detail = 0;
    // The run the window showed: the starts the engine had taken (TestRunSnapshot::run), and
    // whether that run (or its start) was under way.
    int run = 0;
    bool duringRun = false;
    // The target the window showed the run at (TestRunSnapshot::step; -1: none shown): a
    // sample is asked for that target only.
    int step = -1;
    // Given by the queue as the command is pushed: 1 for the first, then one more each.
    unsigned seq = 0;
};

// Keys that step the fan.
enum FanKey { kKeySlider = 0, kKeyRight = 1, kKeyLeft, kKeyUp, kKeyDown, kKeyPageUp, kKeyPageDown };

// The operator's commands, one queue from the window to the engine. The window pushes from
// its thread; the engine takes the whole queue at each look (COperatorCommands) and judges
// every command once. The queue's own lock guards the events, their numbers and the wake-up;
// nothing else.
class COperatorInput {
public:
    // Queues the command; the number it was given.
    unsigned Push(OperatorEvent command);
    bool Empty() const;
    bool Holds(OperatorEvent::Kind kind) const;
    // Moves everything queued to the end of into, in the order pushed, in one hold of the lock.
    void TakeAll(std::deque<OperatorEvent> &into);
    // The commands pushed so far (the number the last one was given).
    unsigned Pushes() const;
    // The number given to the last Start/Stop (kStartStop) or Cruise pressed against the idle
    // screen: a start asked for; 0 before the first, and for any other kind.
    unsigned LastStart(OperatorEvent::Kind kind) const;
    // Waits until a command is pushed, Wake() is called or ms have passed (a command already
    // queued does not end it); true when it was not the time that ended it.
    bool WaitForCommand(int ms);
    void Wake();

private:
    mutable std::mutex m_Lock; // m_Events, m_nPushes, m_nLastStart, m_bWake
    std::condition_variable m_Pushed;
    std::deque<OperatorEvent> m_Events;
    unsigned m_nPushes = 0;
    unsigned m_nLastStart[2] = {}; // Start Test, Cruise
    bool m_bWake = false;
};
