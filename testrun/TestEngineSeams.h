#pragma once
// What the test engine of the test screen stands on, as four small seams: the devices it
// measures with and drives the fan through, the clock it waits and times with, the
// operator's input (buttons, keys, slider) as a queue the window fills, and the prompts
// and view services it asks. The program gives it the real ones; tests give it a
// simulated building, a fake clock and scripted answers. Nothing here is global, so two
// engines can live in one process.
#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <mutex>

#include <QChar>
#include <QString>

#include "platform/CMessageService.h"
#include "testrun/TestRunSnapshot.h"

constexpr int kEngineSlots = 4;
constexpr int kEngineChannels = 8;

// The information texts of one connected device, as the device object makes them.
struct DeviceInfoTexts {
    bool portOpen = false;
    bool isGauge = true;
    int deviceType = 0; // number of pressure channels
    QString modelAndSerial; // "KM410 - 1234", "ZAR2 - 77"
    QString calibrationDateLocal;
    QString calibrationDateUniv;
    QString voltage;
    QString firmware;
    QString calibration[12];
    QString analogRange[2];
    QString channelRange[8][2];
};

// The devices of the four slots, as the engine uses them.
class ITestDevices {
public:
    virtual ~ITestDevices() = default;
    virtual bool IsGauge(int slot) const = 0;  // a gauge (not the ZAR data box)
    virtual bool IsWifi(int slot) const = 0;   // the slot's device is on a WiFi link
    virtual bool IsKM6200(int slot) const = 0;
    // One reading of the first channels[slot] channels of slots 0..gauges-1, all slots
    // together. False (and the slot that failed) when a slot did not answer in time,
    // reported a fault or an over-range.
    virtual bool ReadChannels(int gauges, const int *channels, double values[kEngineSlots][kEngineChannels],
                              int *failingSlot) = 0;
    // Auto-zero of every sensor of slots 0..gauges-1; false when any failed.
    virtual bool AutoZero(int gauges) = 0;
    virtual void SetFanSpeedControl(int counts) = 0;
    // Opens the slot's WiFi link again; true when the gauge answers again.
    virtual bool ReconnectWifi(int slot) = 0;
    virtual void DrainWifiInput() = 0;
    // "KA" to the slot's WiFi gauge; false when it could not be sent.
    virtual bool KeepAlive(int slot) = 0;
    // "KA" to every device connected over WiFi that has no query under way, without waiting
    // for a reply (the keep-alive of the idle screen every six seconds).
    virtual void KeepAliveWifiGauges() = 0;
    // Battery of a gauge in volts; below 0.1 when it could not be read.
    virtual double BatteryVoltage(int slot) = 0;
    // The device's last error text (shown with verbose WiFi errors).
    virtual QString LastError(int slot) const = 0;
    // Forget the WiFi link of a slot that stopped answering.
    virtual void ClearWifiLink(int slot) = 0;

    // --- selection of the devices a test uses -------------------------------------------
    virtual bool AutoSelect() const = 0;
    // The slot has a configured port (slot 0 always while auto-select is on).
    virtual bool SlotConfigured(int slot) const = 0;
    // The slot's device has its port open and is connected.
    virtual bool SlotConnected(int slot) const = 0;
    // The channel count the device reports now (its device type); 0 when it does not answer.
    virtual int ReportedChannels(int slot) = 0;
    // Connects the devices: the configured slots, or in auto-select the one device found.
    // Their channel counts go to channels (0 for a slot not connected). False, with a
    // reason for the user in error when there is one, when the selection failed.
    virtual bool SelectDevices(int channels[kEngineSlots], QString *error) = 0;
    virtual void Disconnect(int slot) = 0;
    // Fan off and every device disconnected.
    virtual void StopAll() = 0;
    // The next selection scans for the devices again (a reset of the scan, a lost device).
    virtual void ForgetAutoSelection() = 0;
    // The slot's device reported a fault, or an over-range, at its last operation.
    virtual bool HasFault(int slot) const = 0;
    virtual bool OverRange(int slot) const = 0;
    // A ZAR data box reports its battery low.
    virtual bool BoxBatteryLow(int slot) = 0;
    virtual QString DeviceLabel(int slot) const = 0;
    // The slot's information texts, for the record of the instruments that measured a test.
    virtual DeviceInfoTexts DeviceInfo(int slot) = 0;
};

// Time as the engine sees it: a steady clock and the waits it makes.
class ITestClock {
public:
    virtual ~ITestClock() = default;
    virtual std::int64_t NowMs() = 0;
    virtual void Delay(int ms) = 0;
};

// The steady clock and real waits (on the engine's own thread: the window answers meanwhile).
class CSteadyTestClock : public ITestClock {
public:
    std::int64_t NowMs() override;
    void Delay(int ms) override;
};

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

// The prompts of a run and the view's services: the run's message boxes, the dialogs of
// their own and the view's work. The engine calls them from its own thread; the program's run
// each on the window's thread while the engine waits (CPromptsOnWindowThread).
class ITestPrompts {
public:
    virtual ~ITestPrompts() = default;
    // A message box of the run; the program shows it through the message service.
    virtual zv::MessageAnswer AskMessage(const zv::MessageRequest &request) = 0;
    // The pause dialog: 11 Proceed, 12 Stop.
    virtual int PauseDialog(int stringId, const QString &text, zv::HelpTopic helpTopic, bool test) = 0;
    // The ring change dialog: 1 the ring is fitted (continue), 0 end.
    virtual int ChangeRingDialog(int ring, const QString &continueCaption, const QString &endCaption,
                                 zv::HelpTopic helpTopic) = 0;
    // The ring type dialog at a start: the ring fitted goes to ring; 6 abandons. cruise: the
    // start of a cruise.
    virtual int RingTypeDialog(QChar fanCode, bool cruise, int *ring) = 0;
    // The cruise dialog before a cruise starts: its target pressure and whether the zero flow is
    // measured first; false when the operator cancelled.
    virtual bool CruiseDialog(double highPressureLimit, double *target, bool *zeroFlowFirst) = 0;
    // A message that closes itself after ms milliseconds.
    virtual void ShowTimedMessage(int stringId, const QString &text, int ms) = 0;
    // The status line changed (the window shows the status of the published run itself).
    virtual void ShowStatus(const RunStatus &status) = 0;
    // Services of the view.
    virtual bool CheckPreparationFields() = 0;
    virtual bool CheckEquipmentComplete() = 0;
    virtual void CheckAllCalibrations(int t, int s) = 0;
    virtual void CheckAdjustedPressureLimit(double meanDeltaP) = 0;
    virtual void RecalculateResults(int t) = 0;
    virtual void SetVersionLabel() = 0;
    // Zonal testing switched off on the test settings (a start with too few channels).
    virtual void SwitchZonalTestingOff() = 0;
    // The environmental conditions dialog, shown modally: true for OK, false for Cancel.
    virtual bool ShowEnvironmentDialog() = 0;
    // The deviations of every completed test evaluated again (after a point was deleted).
    virtual void RecheckDeviations() = 0;
    // The view's work with the devices (the port selection, the device information): it has
    // them to itself until it returns.
    virtual void RunWithDevices(const std::function<void()> &work) = 0;
};

// The test settings the engine reads, copied from the test settings page.
struct TestRunSettings {
    // The test method of each direction ('A', 'S', 'M') as the view last handed it over; none
    // where nothing hands it over (the engine on its caller's own thread reads the pages).
    QChar testMethod[2] = {};
    QChar fanCode = QLatin1Char('3');
    QChar pressureSet = QLatin1Char('K');
    double customTargets[2][20] = {};
    double targetTolerance = 2.0;
    double dataSamples = 100.0;
    double highPressureLimit = 90.0;
    double fanStartPercent = 0.0;
    double fanAdjust = 1.0;
    bool warnNoBuildingPressure = true;
    bool zonalSwitch = false;          // the zonal-pressure setting, whatever the port mode
    QString zoneNames[2][kZoneSlots]; // zones at their own number
    bool verboseWifiErrors = false;

    // Data_samples as a count of readings: whole, at least 1 (a value of 0, below 0 or
    // not whole could never be met by a count and would collect for ever).
    int SampleCount() const;
};
