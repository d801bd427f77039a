#pragma once
// What the view's timer 1 steps: the test screen. The contract lives below the subsystems so
// that the test screen implements it without knowing the shell that runs the timers.
#include <QString>

// What the timer needs of the test screen.
class ITimerTestScreen {
public:
    virtual ~ITimerTestScreen() = default;
    virtual bool WindowExists() const = 0;
    virtual bool MarkedForRecreation() const = 0;
    virtual bool TestRunning() const = 0;
    // A run is to stop: its next step ends it, whether or not its devices still answer.
    virtual bool StopPending() const = 0;
    virtual bool StartingSequence() const = 0;
    virtual bool RingListOpen() const = 0;
    virtual bool ReconnectingWifi() const = 0;
    virtual int GaugeCount() const = 0;
    virtual void UpdateReadings(bool afterCheck) = 0;
    virtual bool DevicesReady() = 0;
    virtual bool AssignGaugeChannels() = 0;
    virtual void SetStatusText(int stringId, const QString &text) = 0;
    virtual void UpdateChannelLabels() = 0;
    // Whether the last device check made the devices ready where the screen had none (the
    // idle screen then lets a new gauge settle before it zeroes it).
    virtual void SetDevicesJustReady(bool justReady) = 0;
    virtual void AutoTestStep() = 0;
    virtual void MonitorStep() = 0;
    virtual bool CreateTestWindow() = 0;
    virtual void DestroyTestWindow() = 0;
};
