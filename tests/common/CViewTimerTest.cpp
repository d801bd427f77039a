/*
 * Tests for RunViewTimerTick that drive it with a fake test screen and fake keep-alive devices,
 * then compare the screen calls it made, in order, with what each case expects. Each test sets
 * fields of ViewTimerState and TimerContext, calls Tick, and reads the recorded calls through
 * TakeCalls along with the state flags the tick changed. The cases cover the skipped idle tick,
 * the device check at kDeviceCheckTick and the counter wrap, the guards that block every step,
 * restarting acquisition, and the second timer's keep-alives.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/CViewTimer.h"

namespace {

// A test screen that records what the timer asked of it.
class CFakeScreen : public ITimerTestScreen {
public:
    // Each flag is returned as-is by its query override, so a test turns a branch on by setting
    // one field before Tick.
    bool windowExists = true, recreate = false, running = false, starting = false, ringList = false,
         reconnecting = false, ready = false, assignResult = false, stopPending = false;
    int gauges = 0;
    bool justReady = false;
    std::vector<std::string> calls;

    bool WindowExists() const override { return windowExists; }
    bool MarkedForRecreation() const override { return recreate; }
    bool TestRunning() const override { return running; }
    bool StopPending() const override { return stopPending; }
    bool StartingSequence() const override { return starting; }
    bool RingListOpen() const override { return ringList; }
    bool ReconnectingWifi() const override { return reconnecting; }
    int GaugeCount() const override { return gauges; }
    // The argument is encoded in the name, so expectations can tell the refresh before the device
    // check (Update0) from the one after it (Update1).
    void UpdateReadings(bool afterCheck) override { calls.push_back(afterCheck ? "Update1" : "Update0"); }
    bool DevicesReady() override { calls.push_back("Ready"); return ready; }
    bool AssignGaugeChannels() override { calls.push_back("Assign"); return assignResult; }
    // Only the id is logged, which keeps the expected lists short; the status text is not checked.
    void SetStatusText(int id, const QString &) override { calls.push_back("Status" + std::to_string(id)); }
    void UpdateChannelLabels() override { calls.push_back("Labels"); }
    // Stored rather than logged, so tests read justReady directly after the tick.
    void SetDevicesJustReady(bool value) override { justReady = value; }
    void AutoTestStep() override { calls.push_back("Auto"); }
    void MonitorStep() override { calls.push_back("Monitor"); }
    // Marks the window as existing again, so after a recreation later queries see it.
    bool CreateTestWindow() override { calls.push_back("Create"); windowExists = true; return true; }
    void DestroyTestWindow() override { calls.push_back("Destroy"); windowExists = false; }
};

// Counts keep-alives so a test can check which devices got one and how many.
class CFakeDevice : public IKeepAliveDevice {
public:
    bool needs = false;
    int sent = 0;
    bool NeedsKeepAlive() const override { return needs; }
    void SendKeepAlive() override { ++sent; }
};

struct TimerFixture : ::testing::Test {
    CFakeScreen screen;
    ViewTimerState state;
    TimerContext context;
    // The defaults are a screen that is present and active, method 'A', and all devices connected,
    // so a tick reaches its steps unless a test changes one of these.
    TimerFixture()
    {
        context.testScreen = &screen;
        context.primaryDeviceExists = true;
        context.methodLetter = 'A';
        context.allRequiredDevicesConnected = true;
        context.testScreenActive = true;
        state.m_nTimerTick = 0;
    }
    void Tick(int id = kTimer1Id) { RunViewTimerTick(id, state, context); }
    // Returns a copy and clears the log, so each expectation covers only the calls since the last
    // take.
    std::vector<std::string> TakeCalls() { auto c = screen.calls; screen.calls.clear(); return c; }
};

using Calls = std::vector<std::string>;

} // namespace

TEST_F(TimerFixture, IdleMonitoringSkipsExactlyOneTick)
{
    // With the counter at 0 and no test running, the tick monitors and moves the counter to 1; the
    // next tick does nothing and leaves it at 1.
    Tick();
    EXPECT_EQ(TakeCalls(), (Calls{"Update0", "Monitor"}));
    EXPECT_EQ(state.m_nTimerTick, 1);
    Tick(); // skipped
    EXPECT_EQ(TakeCalls(), Calls{});
    EXPECT_EQ(state.m_nTimerTick, 1);
    Tick();
    EXPECT_EQ(TakeCalls(), (Calls{"Update0", "Monitor"}));
}

TEST_F(TimerFixture, RunningTestStepsOnConsecutiveTicks)
{
    // A running test, unlike monitoring, takes a step on every tick and the counter advances each
    // time.
    screen.running = true;
    Tick();
    Tick();
    EXPECT_EQ(TakeCalls(), (Calls{"Update0", "Auto", "Update0", "Auto"}));
    EXPECT_EQ(state.m_nTimerTick, 2);
}

// A failed reading leaves no gauge in use, so the devices no longer count as connected:
// the step that finishes the stopped run still comes.
TEST_F(TimerFixture, StoppedRunIsFinishedWithoutItsDevices)
{
    screen.running = true;
    context.allRequiredDevicesConnected = false;
    Tick();
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"Update0"});
    screen.stopPending = true;
    Tick();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Update0", "Auto"}));
}

TEST_F(TimerFixture, TickCounterWrapsAfterTheDeviceCheck)
{
    // Starting at the check tick, the check runs, the readings are refreshed again after it and
    // the labels are updated, and the counter returns to 0.
    state.m_nTimerTick = kDeviceCheckTick;
    screen.ready = true;
    Tick();
    EXPECT_EQ(TakeCalls(), (Calls{"Update0", "Ready", "Update1", "Labels"}));
    EXPECT_EQ(state.m_bChannelsAssigned, 1);
    EXPECT_TRUE(screen.justReady) << "the devices became ready where the screen had none";
    EXPECT_EQ(state.m_nTimerTick, 0);
}

TEST_F(TimerFixture, FailedDeviceCheckShowsScanningStatusOnce)
{
    // Both rounds fail; the scanning status (id 17044) appears only in the first, then
    // m_bShowScanningStatus stays 0 and each round counts one check.
    for (int round = 0; round < 2; ++round) {
        state.m_nTimerTick = kDeviceCheckTick;
        Tick();
    }
    EXPECT_EQ(TakeCalls(), (Calls{"Update0", "Ready", "Status17044", "Assign", "Update1", "Update0", "Ready", "Assign",
                                  "Update1"}));
    EXPECT_EQ(state.m_bShowScanningStatus, 0);
    EXPECT_EQ(state.m_bChannelsAssigned, 0);
    EXPECT_FALSE(screen.justReady);
    EXPECT_EQ(state.m_bDeviceCheckBusy, 0);
    EXPECT_EQ(state.m_nDeviceChecksDone, 2);
}

// The screen already had gauges, so a successful check clears the assigned flag and the just-ready
// mark instead of setting them.
TEST_F(TimerFixture, ReadyWithGaugesBeforeClearsChannelsAssigned)
{
    state.m_nTimerTick = kDeviceCheckTick;
    state.m_bChannelsAssigned = true;
    screen.justReady = true;
    screen.gauges = 2;
    screen.ready = true;
    Tick();
    EXPECT_EQ(state.m_bChannelsAssigned, 0);
    EXPECT_FALSE(screen.justReady) << "any other device check clears it";
}

TEST_F(TimerFixture, ManualMethodOnlyRefreshesTheDisplay)
{
    // With method 'M' even the check tick only refreshes the display: no Ready, Assign or Labels
    // call.
    context.methodLetter = 'M';
    state.m_nTimerTick = kDeviceCheckTick;
    Tick();
    Tick();
    EXPECT_EQ(TakeCalls(), (Calls{"Update0", "Update0"}));
}

struct GuardCase {
    const char *name;
    void (*set)(ViewTimerState &, CFakeScreen &);
    bool counts; // the tick counter still advances
};

class TimerGuardTest : public TimerFixture, public ::testing::WithParamInterface<GuardCase> {};

// Any single guard leaves at most the display refresh: no step runs and the counter does not move
// from 0.
TEST_P(TimerGuardTest, GuardStopsEveryStep)
{
    GetParam().set(state, screen);
    screen.running = true;
    Tick();
    const Calls calls = TakeCalls();
    for (const auto &c : calls)
        EXPECT_TRUE(c == "Update0") << c;
    EXPECT_EQ(state.m_nTimerTick, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Guards, TimerGuardTest,
    ::testing::Values(
        GuardCase{"Suspended", [](ViewTimerState &s, CFakeScreen &) { s.m_bTimersSuspended = true; }, false},
        GuardCase{"Reconnecting", [](ViewTimerState &, CFakeScreen &f) { f.reconnecting = true; }, false},
        GuardCase{"PdfOutput", [](ViewTimerState &s, CFakeScreen &) { s.m_bPdfOutput = true; }, false},
        GuardCase{"Timer1Held", [](ViewTimerState &s, CFakeScreen &) { s.m_bTimer1Held = true; }, false},
        GuardCase{"OffLine", [](ViewTimerState &s, CFakeScreen &) { s.m_bOffLine = true; }, false},
        GuardCase{"DeviceCheckBusy", [](ViewTimerState &s, CFakeScreen &) { s.m_bDeviceCheckBusy = true; }, false},
        GuardCase{"MonitorBusy", [](ViewTimerState &s, CFakeScreen &) { s.m_bMonitorStepBusy = true; }, false},
        GuardCase{"AutoBusy", [](ViewTimerState &s, CFakeScreen &) { s.m_bAutoStepBusy = true; }, false},
        GuardCase{"RingList", [](ViewTimerState &, CFakeScreen &f) { f.ringList = true; }, false},
        GuardCase{"DeviceViewer", [](ViewTimerState &s, CFakeScreen &) { s.m_bDeviceViewerOpen = true; }, false},
        GuardCase{"PortDialog", [](ViewTimerState &s, CFakeScreen &) { s.m_bPortDialogOpen = true; }, false},
        GuardCase{"StartingSequence", [](ViewTimerState &, CFakeScreen &f) { f.starting = true; }, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(TimerFixture, RestartAcquisitionRecreatesTheScreenAndChecksInTheSameTick)
{
    // The counter is 0, not kDeviceCheckTick, yet the restart destroys and recreates the window
    // and runs the device check in the same tick.
    state.m_bRestartAcquisition = true;
    screen.ready = true;
    Tick();
    EXPECT_EQ(TakeCalls(), (Calls{"Destroy", "Create", "Ready", "Update1", "Labels"}));
    EXPECT_EQ(state.m_bRestartAcquisition, 0);
    EXPECT_EQ(state.m_bRelabelPages, 1);
}

TEST_F(TimerFixture, KeepAliveGoesOnlyToIdleWifiDevices)
{
    CFakeDevice idle, busy;
    idle.needs = true;
    // The null entries must be skipped; the busy device has needs false and gets nothing.
    context.devices = {&idle, &busy, nullptr, nullptr};
    // The second timer id sends keep-alives only and makes no screen calls.
    Tick(kTimer2Id);
    EXPECT_EQ(idle.sent, 1);
    EXPECT_EQ(busy.sent, 0);
    EXPECT_EQ(TakeCalls(), Calls{});
    // Suspension also stops keep-alives: the count stays 1.
    state.m_bTimersSuspended = true;
    Tick(kTimer2Id);
    EXPECT_EQ(idle.sent, 1);
}

TEST_F(TimerFixture, NoTestScreenOnlyCounts)
{
    context.testScreen = nullptr;
    for (int i = 0; i < 300; ++i)
        Tick();
    // 300 ticks give 241 to complete one cycle back to 0 and then 59 more, so the counter ends at
    // 300 % 241 = 59.
    EXPECT_EQ(state.m_nTimerTick, 300 % 241);
    EXPECT_EQ(state.m_nDeviceChecksDone, 0) << "without a screen no device check is made";
}
