#pragma once
// The rhythm of the two view timers, which the test engine keeps on its own thread: timer 1
// (10 ms) steps the test screen and, every 241st tick, checks the devices; timer 2 (6000 ms)
// keeps WiFi gauges connected. The logic lives here, apart from any window and any thread, so
// that it can be driven tick by tick.
#include <array>

#include <QString>

#include "common/IKeepAliveDevice.h"
#include "common/ITimerTestScreen.h"

// The view's timer guards and counters.
struct ViewTimerState {
    bool m_bTimersSuspended = false;
    bool m_bTimer1Held = false;
    bool m_bPdfOutput = false;
    bool m_bSkipNextTick = false;
    bool m_bOffLine = false;
    bool m_bDeviceCheckBusy = false;
    bool m_bMonitorStepBusy = false;
    bool m_bAutoStepBusy = false;
    bool m_bDeviceViewerOpen = false;
    bool m_bPortDialogOpen = false;
    bool m_bRestartAcquisition = false;
    bool m_bShowScanningStatus = true;
    bool m_bChannelsAssigned = false;
    bool m_bRelabelPages = false;
    int m_nTimerTick = 0;
    // The device checks ended so far, published with the run (deviceChecksDone) for the
    // device-check tests, which press within a check; the program itself acts on it nowhere.
    int m_nDeviceChecksDone = 0;
};

constexpr int kTimer1Id = 1;
constexpr int kTimer2Id = 2;
constexpr int kTimer1PeriodMs = 10;
constexpr int kTimer2PeriodMs = 6000;
constexpr int kDeviceCheckTick = 240;

// A dialog, a report or the view itself holds the timers: the engine starts no step and no
// device check.
inline bool TimersHeld(const ViewTimerState &t)
{
    return t.m_bTimersSuspended || t.m_bTimer1Held || t.m_bPdfOutput || t.m_bDeviceViewerOpen || t.m_bPortDialogOpen;
}

struct TimerContext {
    ITimerTestScreen *testScreen = nullptr; // null while the program has no test screen
    std::array<IKeepAliveDevice *, 4> devices{};
    bool primaryDeviceExists = false;
    char methodLetter = 'A';                  // of the current direction: 'A', 'S' or 'M'
    bool allRequiredDevicesConnected = false; // the view's AllRequiredDevicesConnected
    bool testScreenActive = false;            // the view lets the test screen be stepped
};

// One tick of timer 1 or 2, with every guard, in the order the program relies on.
void RunViewTimerTick(int timerId, ViewTimerState &state, const TimerContext &context);
