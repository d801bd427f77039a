/*
 * Handles the view timers' ticks: the second sends keep-alives to devices that need them; the
 * first refreshes readings and, as a counter in ViewTimerState cycles, runs a device check on its
 * top value and otherwise an automatic test step or a monitor step. The state's flags carry what
 * blocks a tick from one call to the next.
 */
#include "common/CViewTimer.h"

#include "resources/StringIds.h"

namespace {

bool IsAutomaticMethod(char method)
{
    return method == 'A' || method == 'S';
}

void DeviceCheck(ViewTimerState &state, const TimerContext &context, bool ready)
{
    ITimerTestScreen *screen = context.testScreen;
    // A check is made only for an automatic method, a window that exists or is to be recreated, no
    // running test and a primary device.
    if (!IsAutomaticMethod(context.methodLetter) || !screen
        || !(screen->WindowExists() || screen->MarkedForRecreation()) || screen->TestRunning()
        || !context.primaryDeviceExists)
        return;

    state.m_bDeviceCheckBusy = true;
    const bool hadGauges = screen->GaugeCount() > 0;
    ready = screen->DevicesReady();
    if (!ready) {
        if (state.m_bShowScanningStatus) {
            screen->SetStatusText(Str::ScanningForDevices, QString());
            state.m_bShowScanningStatus = false;
        }
        ready = screen->AssignGaugeChannels();
    }
    screen->UpdateReadings(true);
    // Devices count as just ready only when they are ready now and there were no gauges before the
    // check; the labels are updated in that case alone.
    screen->SetDevicesJustReady(ready && !hadGauges);
    if (ready && !hadGauges) {
        screen->UpdateChannelLabels();
        state.m_bChannelsAssigned = true;
    } else {
        state.m_bChannelsAssigned = false;
    }
    state.m_bDeviceCheckBusy = false;
    ++state.m_nDeviceChecksDone;
}

} // namespace

void RunViewTimerTick(int timerId, ViewTimerState &state, const TimerContext &context)
{
    ITimerTestScreen *screen = context.testScreen;
    if (state.m_bTimersSuspended || (screen && (screen->ReconnectingWifi())))
        return;

    if (timerId == kTimer2Id) {
        for (IKeepAliveDevice *device : context.devices)
            if (device && device->NeedsKeepAlive())
                device->SendKeepAlive();
        return;
    }
    if (timerId != kTimer1Id)
        return;

    if (state.m_bPdfOutput || state.m_bTimer1Held)
        return;
    // Set after a monitor step, so the tick right after one does nothing.
    if (state.m_bSkipNextTick) {
        state.m_bSkipNextTick = false;
        return;
    }
    const bool windowExists = screen && screen->WindowExists();
    if (windowExists && state.m_bOffLine) {
        screen->UpdateReadings(false);
        return;
    }
    if (state.m_bDeviceCheckBusy || state.m_bMonitorStepBusy || state.m_bAutoStepBusy
        || (screen && screen->RingListOpen()) || state.m_bDeviceViewerOpen || state.m_bPortDialogOpen
        || (screen && screen->StartingSequence()))
        return;

    if (windowExists) {
        // Setting the counter to kDeviceCheckTick makes the new window's device check run in this
        // same tick.
        if (state.m_bRestartAcquisition) {
            screen->DestroyTestWindow();
            state.m_bRelabelPages = true;
            screen->CreateTestWindow();
            state.m_bRestartAcquisition = false;
            state.m_nTimerTick = kDeviceCheckTick;
        } else {
            screen->UpdateReadings(false);
        }
    }

    bool ready = context.allRequiredDevicesConnected;
    if (state.m_nTimerTick >= kDeviceCheckTick) {
        DeviceCheck(state, context, ready);
    } else if (screen) {
        const bool automatic = IsAutomaticMethod(context.methodLetter);
        // A running test with a stop pending steps on without all devices connected, so it can
        // reach its stop.
        const bool stepReady = ready || (screen->TestRunning() && screen->StopPending());
        if (stepReady && screen->TestRunning() && context.testScreenActive && automatic && !screen->RingListOpen()) {
            state.m_bAutoStepBusy = true;
            screen->AutoTestStep();
        } else if (ready && !screen->TestRunning() && screen->WindowExists() && automatic && context.testScreenActive
                   && !screen->RingListOpen() && context.primaryDeviceExists) {
            state.m_bMonitorStepBusy = true;
            screen->MonitorStep();
            state.m_bSkipNextTick = true;
        }
    }

    state.m_bMonitorStepBusy = false;
    state.m_bAutoStepBusy = false;
    // The counter runs from 0 to kDeviceCheckTick and back to 0, so one counted tick in
    // kDeviceCheckTick + 1 checks the devices; ticks that return early do not count.
    if (++state.m_nTimerTick > kDeviceCheckTick)
        state.m_nTimerTick = 0;
}
