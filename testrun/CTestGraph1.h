#pragma once
// The test engine behind the test screen: the test data of both directions (built on
// CTestDataModel), the run and its steps, the test data and gauge sections of the test file.
// It runs on a thread of its own (CTestEngineThread); the window in testrun/ui has what
// ITestRunScreen gives it, the view the hand-over and the commands below. The rest is private.
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>

#include "calc/CTestDataModel.h"
#include "common/CViewTimer.h"
#include "testinfo/CEnvironmentalConditions.h"
#include "common/ITimerTestScreen.h"
#include "resources/StringIds.h"
#include "testrun/CRunDataLock.h"
#include "testrun/COperatorCommands.h"
#include "testrun/COperatorInput.h"
#include "testrun/CSteadyTestClock.h"
#include "testrun/ITestClock.h"
#include "testrun/ITestDevices.h"
#include "testrun/ITestPrompts.h"
#include "testrun/TestRunSettings.h"
#include "testrun/TestRunSnapshot.h"
#include "testrun/ITestRunScreen.h"
#include "testrun/ITestScreenWindowMaker.h"
#include "testrun/RunOffers.h"

class CDevicesWithoutRunLock;
class CFileTextIndex;
class CTextAppender;

// Instruments that measured a test, one per device slot, as the gauge section stores them.
struct ChannelConfigRecord {
    ChannelConfigRecord() { Clear(); }
    void Clear();

    QString m_strModel;
    QString m_strSerialNumber;
    QString m_strCalibrationDateLocal;
    QString m_strCalibrationDateUniv;
    QString m_strChannelCount;
    QString m_strDeviceType;
    QString m_strFirmwareVersion;
    QString m_strVoltage;
    QString m_strCalibration[12];
    QString m_strAnalogRange[2];
    QString m_strChannelRange[8][2];
};

// The rows of the manual data entry grid of one direction, as typed.
struct ManualEntryRows {
    struct Row {
        QString buildingPressure;
        QString fanPressure;
        int ring = 0;
    };
    QString preTestZeroFlow;
    QString postTestZeroFlow;
    std::vector<Row> rows;
    QChar fanCode = QLatin1Char('3');
    // Zero-flow page texts of the direction.
    QString prePlus, preMinus, postPlus, postMinus;
};

class CTestGraph1 : public ITimerTestScreen, public ITestRunScreen, public CTestDataModel {
public:
    CTestGraph1();
    ~CTestGraph1() override;

    // --- what the test screen's window has of the run (ITestRunScreen) ---------------------
    // The run as the screen shows it: as last published, or made whole now by a thread that
    // holds the run's lock.
    TestRunSnapshot Snapshot() const override;
    unsigned Send(const OperatorEvent &command) override { return m_Input.Push(command); }
    unsigned LastStartSent(OperatorEvent::Kind kind) const override { return m_Input.LastStart(kind); }
    const CTestDataModel &TestData() const override { return *this; }
    const ITestPages *Pages() const override { return m_pPages; }
    // The lock of the test data, the run state and the live values (see CRunDataLock). The
    // window's thread holds it while it reads or changes them; the engine's while it works.
    CRunDataLock &DataLock() override { return m_DataLock; }

    // --- the engine's thread (CTestEngineThread) ---------------------------------------------
    // The seams: devices, clock, operator input and prompts. Without them the engine uses
    // no devices (every read fails), the steady clock, and declines every prompt.
    void SetEngineSeams(ITestDevices *devices, ITestClock *clock, ITestPrompts *prompts);
    COperatorInput &OperatorInput() { return m_Input; }
    // What became of the commands so far (taken, refused and why), and those looked at but not
    // yet taken or refused; read under the run's lock, or once the engine's thread has ended.
    const CommandLedger &CommandCounts() const { return m_Commands.Ledger(); }
    int CommandsPending() const { return m_Commands.Pending(); }
    // One pass of the engine, what the view's timers did on each tick (the engine's thread
    // makes one every 10 ms, and at once when a command comes): the commands of the idle
    // screen, a step of the run or of idle monitoring, the device check, the keep-alive; the
    // run is published after it. With the run's lock held.
    void EnginePass();
    // The thread that owns the devices from now on (the engine's, as it starts); none when it
    // has ended and they are the window's again.
    void SetDevicesOwner(std::thread::id owner) { m_DevicesOwner.store(owner, std::memory_order_release); }
    // Cancelled, every wait of the engine's devices and clock ends at once, until they are let
    // wait again: how the owner of its thread makes it end. Any thread.
    void CancelWaits(bool cancel);

    // --- what the view hands the engine (under the run's lock: each setter asserts it) -------
    // What the view tells the engine about its screen on each of its ticks.
    struct ViewState {
        bool screenActive = false; // the screen is shown and may be stepped
        char methodLetter = 'A';   // of the current direction
        bool offLine = false;
        bool held = false;         // a dialog or a report holds the timers
    };
    void SetViewState(const ViewState &state);
    // What the engine reads of the test pages and the equipment, the direction a run measures
    // (the view's current one) and whether communication with the devices is switched off.
    struct ViewHandOver {
        TestRunSettings settings;
        int direction = 0;
        bool offLine = false;
    };
    void TakeViewHandOver(const ViewHandOver &handOver);
    ViewHandOver HandedOver() const { return {m_Settings, m_nCurrentDirection, m_bOffLine}; }
    // Called by the engine's pass before it touches the devices: hands them the view's port
    // settings given since.
    void SetDeviceSettingsTaker(std::function<void()> take) { m_TakeDeviceSettings = std::move(take); }
    // Who builds the window (the view); null while the program shows none.
    void SetWindowMaker(ITestScreenWindowMaker *maker) { m_pWindowMaker = maker; }
    ITestScreenWindowMaker *WindowMaker() const { return m_pWindowMaker; }
    // The environmental conditions page the start and the end of a test ask (may be null).
    void SetEnvironmentPage(CEnvironmentalConditions *page) { m_pEnvironment = page; }
    CEnvironmentalConditions *EnvironmentPage() const { return m_pEnvironment; }

    // --- the view's screen and devices --------------------------------------------------------
    bool WindowExists() const override { return m_bWindowExists; }
    // Makes the window; a fresh one starts the idle means again, and the zones' sensors are
    // zeroed at the next monitoring step when a zone has a channel.
    bool CreateTestWindow() override;
    void DestroyTestWindow() override
    {
        if (m_pWindowMaker)
            m_pWindowMaker->DropTestWindow();
        m_bWindowExists = false;
    }
    void SetRingListOpen(bool open) { m_bRingListOpen = open; } // the engine's steps wait meanwhile
    bool RingListOpen() const override { return m_bRingListOpen; }
    void SetStatusText(int stringId, const QString &text) override;
    // The device check at the next pass (the screen has just opened).
    void CheckDevicesSoon();
    // The view's work with the devices: it runs on the window's thread once the engine has left
    // them (at its next pass), while the engine waits.
    void RunWithDevices(std::function<void()> work);
    // The view stops the devices: the fan's command goes to rest; true when it was above rest.
    bool DropFanCommand();
    // The devices were stopped (the program closes): the fan is at rest and no reading of
    // before stays on the screen.
    void DevicesStopped();
    // The program closes, and its close has ended the engine's thread: the run under way ends
    // here as a run whose devices went ends, what it measured kept (the test the close saves
    // holds it), with nothing told, for no device failed. A close then given up finds the
    // screen idle.
    void EndRunForClose();
    // The view let the devices go: no gauge is counted until the next device check.
    void ForgetGauges();
    // Another fan (or its calibration) on the equipment page: the current direction's ring
    // goes back to Open and the coefficients and flow range follow the new fan.
    void ApplyFanChange();
    // Idle monitoring starts its one-second means again.
    void RestartIdleMonitoring();
    // The next idle monitoring step zeroes the sensors before it reads (after another port
    // was chosen, for one).
    void RequestAutoZero() { m_bAutoZeroRequest = true; }

    // --- what the test data's owner changes between runs (under the run's lock: each setter
    // asserts it) --------------------------------------------------------------------------------
    // Direction to takes from's graph ranges, and its ring when ring is set (else Open).
    void CopyDirectionView(int to, int from, bool ring);
    int Ring(int t) const { return m_nRing[t == 1 ? 1 : 0]; }
    void SetFlowAxis(int t, double minimum, double maximum);
    // Another test method for both directions: the screen's fan commands read rest at once.
    void FollowTestMethod(QChar method);
    void ResetRunState();
    void ResetTest();
    // The environmental conditions of one station: indoor, outdoor temperature, barometric
    // pressure (Pa) and wind speed, each before then after the test; outside the table, ignored.
    void SetStationEnvironment(int t, int s, const std::array<double, 8> &values);
    // False (and the user told) when the grid holds more rows than a direction can take.
    bool ImportManualEntry(int t, const ManualEntryRows &grid);

    // --- the test data and gauge sections of the test file ------------------------------------
    QString WriteTestDataSection(int t, const QString &prefix);
    void AppendTestDataSection(QString &text, int t, const QString &prefix);
    // Refuses (false, nothing stored beyond the arrays) a file whose counts exceed what a
    // direction holds; the reason goes to problem, or to the user when problem is null.
    // Readings the file lacks are left empty: true, and what is missing in problem.
    bool ReadTestDataSection(const CFileTextIndex &file, int t, const QString &prefix, int fileVersion,
                             QString *problem = nullptr);
    // The counts of every prefix a file may use, checked before anything is reset.
    static bool ValidateTestData(const CFileTextIndex &file, QString *problem);
    QString WriteGaugeSection() const;
    // The instruments of the test as the view gives them (count 0: none).
    void StoreDeviceConfiguration(const DeviceInfoTexts *devices, int count);
    // The same from the engine's devices, for the gauges the test used.
    void StoreDeviceConfiguration();
    // The gauges the file records (read with direction t): how many.
    int ReadGaugeSection(const CFileTextIndex &file, int t);
    // The gauges a test file records (read with direction t): they become the test's, as
    // opening the file makes them; none for a manual test or a file without the section.
    void ReadFileGauges(const CFileTextIndex &file, int t) { m_nFileGauges = ReadGaugeSection(file, t); }
    // The gauges the test's data records, written with it: how many, and each one's record.
    int FileGaugeCount() const { return m_nFileGauges; }
    const ChannelConfigRecord &GaugeRecord(int slot) const { return m_ChannelConfig[slot]; }
    static QString MakeCalibrationKey(int j, int slot);
    static QString MakeRangeKey(bool analog, bool high, int channel, int slot);
    void ReadNumberList(QStringView text, bool pretest, int t, int s);

private:
    // --- the run's steps, as the engine's pass takes them ----------------------------------------
    RunPhase Phase() const;
    bool TestRunning() const override { return m_bRunning; }
    // A stop asked for, or a press that stops the run that no phase has taken yet.
    bool StopPending() const override;
    void SetWindowExists(bool exists) { m_bWindowExists = exists; }
    void TakeScreenCommands();
    void AutoTestStep() override;
    void MonitorStep() override;
    bool StartTestSequence();
    void BuildTargetPressures();
    void RestartAutoZeroTimer();
    void UpdateFanCalibration(int t);
    void SetStatus(const RunStatus &status);
    // The live values of one reading (flow, pressures, baseline, air change rate).
    void ShowLiveValues(bool noBaseline, double buildingPressure, double baseline, double fanPressure, double flow,
                        bool airChange);

    // --- the run's state -------------------------------------------------------------------------
    int m_nCruiseMode = 0;            // 0 a test; 1 a cruise; 2 a cruise that measures the zero flow first
    double m_dFanCommand = 0.0;       // the command the fan was sent last
    double m_dZoneZero[9] = {};       // each zone's zero-flow pressure, zones at their own number
    double m_dZoneReading[9] = {};    // each zone's latest reading
    int m_nZoneAverageCount = 0;      // readings in idle monitoring's live means so far
    double m_dLiveFlow = 0.0;         // idle monitoring's mean flow
    int m_nGauges = 0;                // device slots the run reads (0: no devices ready)
    int m_nChannelsInUse = 2;         // pressure channels they give it
    int m_nGaugeChannels[kDeviceCount] = {2, 0, 0, 0}; // channels of each slot

    // --- the engine's own cadence: CViewTimer asks these inside EnginePass ------------------
    bool MarkedForRecreation() const override { return m_bRecreateWindow; }
    // The start's checks, questions and zero flow (its zero flow shows as ZeroFlow).
    bool StartingSequence() const override
    {
        return m_Phase == RunPhase::Starting || (m_Phase == RunPhase::ZeroFlow && !m_bRunning);
    }
    bool ReconnectingWifi() const override { return m_bReconnectingWifi; }
    int GaugeCount() const override { return m_nGauges; }
    void UpdateReadings(bool force) override;
    bool DevicesReady() override;
    bool AssignGaugeChannels() override;
    void UpdateChannelLabels() override;
    void SetDevicesJustReady(bool justReady) override { m_bDevicesJustReady = justReady; }
    // Gauges are in use and the device of every slot they use that has a port is connected.
    bool RequiredDevicesConnected() const;
    // The status of the idle screen once a run has ended or its start was abandoned.
    void ShowIdleStatus();
    // How long a gauge that has just become ready, or was lost, settles before it is zeroed.
    static constexpr int kSettleMs = 2000;
    // True when zonal pressures are not in use or no zone with a channel is active.
    bool ZonesHaveChannels() const;

    // --- a point deleted from the screen --------------------------------------------------------
    void DeleteDataPoint(int t, int i);
    // Keeps point i as a deleted-point record; false when all 12 records are used.
    bool RecordDeletedPoint(int t, int i);

    // --- lines and keys of the test data and gauge sections -------------------------------------
    QString FormatDataPointLine(int t, int i) const;
    QString FormatBaselineAverages(bool pretest, int t, int s, const QString &prefix) const;
    void AppendDataPointLine(CTextAppender &out, int t, int i) const;
    void AppendBaselineAverages(CTextAppender &out, bool pretest, int t, int s, const QString &prefix) const;
    // A station line the file held with text where a number belongs, written back as it was
    // read; false when the station has no such line of that stem.
    bool AppendUnreadStationLine(CTextAppender &out, int t, const QString &prefix, QStringView stem, int s) const;
    double ReadNumberValue(QStringView text, bool pretest, int t, int s);
    static QString MakeAuxKey(int slot, const QString &key);

    // --- the test engine's steps ------------------------------------------------------------
    void EndTestSequence();
    int CountTargets() const;
    int AdjustFanToTarget(double fanPressure, double buildingPressure, double p0, double target, double rate,
                          int directionFlag);
    int DecideRingChange(double fanPressure, double deltaP, int directionFlag, int ring, double target,
                         double tolerance, const double *deltaPs, const double *commands, int count, bool full,
                         int *status, double minFanPressure);
    static double MinOfValues(const double *values, int count);
    static double MaxOfValues(const double *values, int count);
    bool HandleFlowTooSmall();
    void ShowTerminateWarning(int status);
    bool PromptRingChange(int ring, QChar fanCode);
    void StepFanByKey(int key);
    void SetFanSpeed(double command);
    void SetFanPercent(double percent);
    double FullScale() const;
    double MeasureZeroFlow(double *p0, double *sd, int *count, bool pretest);
    bool MeasureStartZeroFlow(int *count, double *mean, double *sd);
    bool ReadOneSecondAverage(double *buildingPressure, int *failingSlot);
    void ShowZeroFlowResult(bool pretest);
    bool ReadAllChannels(double *buildingPressure, double *fanPressure, int *failingSlot, bool zeroFlow);
    bool AutoZeroSensors();
    int ReconnectWifiGauge(int slot);
    void OnCommunicationLost(const QString &detail, bool testRunning);
    bool IsSampleCountReached(int count);
    void ResetHistories();
    void PumpMessages();
    void TakeQueuedStop();
    // "This will end testing" (or cruising): the presses given until the answer are its own.
    int AskEndOfRun(int stringId, zv::HelpTopic helpTopic);
    // The operator's commands (COperatorCommands): the queue taken whole and judged, and the
    // first command of these kinds the table lets the phase take now.
    CommandStance Stance() const;
    // The run as far as what the screen offers goes, and what it offers now (RunOffers): the
    // buttons published, the table's verdicts and what Esc means all read these.
    RunStance CurrentRunStance() const;
    RunOffers Offers() const { return OffersOf(CurrentRunStance()); }
    void LookAtCommands();
    bool TakeCommand(std::initializer_list<OperatorEvent::Kind> kinds, OperatorEvent *taken = nullptr);
    bool CheckEscapeKey();
    bool CheckSampleKey();
    // Esc or Enter taken: a pause or the run's stop, as the phase offers it.
    void ServeRunKey(OperatorEvent::Kind key);
    void UpdateStartCruiseCaptions();
    void ShowMessageAndRestartTimer(int stringId, zv::HelpTopic helpTopic);
    bool CheckBatteryVoltage();
    bool CheckDevicesBeforeStart();
    void UpdateAirChangeRate(double buildingPressure, double flow, double n, bool show);
    // Zone values shown: a zero-flow average of zone z (values[z]); the live value of an
    // active zone (its reading less its zero flow; an inactive zone shows nothing).
    void ShowZoneAverage(int z, const double *values);
    void ShowZoneValue(int z);
    void ShowZoneValues();
    bool DeviceHasFault(int slot) const { return m_pDevices && m_pDevices->HasFault(slot); }
    bool EnterEnvironmentalData(bool choose, int mode, int t, int s);
    void UpdateFanSliderRange(double command);
    int Ask(int stringId, const QString &text, zv::MessageIconId icon, zv::MessageButtonSet buttonSet,
            zv::HelpTopic helpTopic, bool *turnOffTicked = nullptr);
    void SetStatus(int stringId) { SetStatus(RunStatus::String(stringId)); }
    bool IsSemiAutomatic() const;
    // The test method of direction t as the engine takes it (see TestRunSettings::testMethod).
    QChar MethodLetter(int t) const;
    int PauseDialog(int stringId, zv::HelpTopic helpTopic, bool test);
    // The zone (3..8) the k-th zone channel carries: the active zones in order; 0 for none.
    int ZoneOfChannel(int k) const;
    // The highest zone a channel in use carries (0: none). Zones 3 and 5 on four channels:
    // zone 5, not 4.
    int LastZoneWithChannel() const;

    // --- clocks of the run ------------------------------------------------------------------
    void RestartFluctuationTimer();
    bool FluctuationTimeout();
    bool AutoZeroDue();
    void ZonalPressuresSwitched();
    void RestartDisplayClock();
    bool DisplayClockElapsed();
    ITestClock &Clock() { return m_pClock ? *m_pClock : m_SteadyClock; }

    std::function<void()> m_TakeDeviceSettings;
    ITestScreenWindowMaker *m_pWindowMaker = nullptr;
    CEnvironmentalConditions *m_pEnvironment = nullptr;

    // --- the run's progress -------------------------------------------------------------------
    bool m_bRunning = false;
    bool m_bOnTarget = false;
    int m_nStep = 0;
    double m_dPrevFanCommand = 0.0;
    double m_dGain = 1.0;
    bool m_bPredictCommand = false;
    double m_dCruiseTarget = 0.0;
    int m_nZeroFlowCount = 0;
    bool m_bAutoZeroRequest = true;
    bool m_bBatteryBadgeShown = false;
    bool m_bBatteryTooLow = false;
    bool m_bInsufficientChannels = false;

    // --- the gauges the test's data records (the file read or the devices stored) -------------
    ChannelConfigRecord m_ChannelConfig[kDeviceCount];
    int m_nFileGauges = 0;

    // --- what the view handed over (TakeViewHandOver) ------------------------------------------
    TestRunSettings m_Settings;
    int m_nCurrentDirection = 0; // the direction a run measures (the view's current one)
    bool m_bOffLine = false;     // communication with the devices is switched off

    // --- run state ----------------------------------------------------------------------------
    bool m_bStopRequest = false;
    int m_nSampleCount = 0;
    int m_nRing[kDirectionCount] = {};
    int m_nPrevRing = -1;
    int m_nForcedRing = -1;
    // The readings of the point being collected, drawn on the graph while it is collected.
    std::vector<LiveSample> m_LiveSamples;
    double m_dCrossHairPressure = 0.0;
    double m_dCrossHairFlow = 0.0;
    bool m_bCrossHairHidden = true;
    bool m_bShowFitCurves = false;
    bool m_bFanKeyHeld = false;
    int m_nFanKeyStep = 0;
    double m_dAxisPressureMin[kDirectionCount] = {4, 4};
    double m_dAxisPressureMax[kDirectionCount] = {70, 70};
    double m_dAxisFlowMin[kDirectionCount] = {100, 100};
    double m_dAxisFlowMax[kDirectionCount] = {6000, 6000};
    // The names of the zones on the zone panel.
    QString m_strZoneName[9];
    QString m_strVersionLabel;
    bool m_bPauseRequest = false;
    bool m_bEndRequest = false;
    bool m_bEndConfirmed = false;
    bool m_bSkipEndPrompt = false;
    bool m_bTakeSample = false;
    int m_nTrend = 1;
    int m_nPrevTrend = 1;
    double m_dZeroFlowPressure = 0.0;
    double m_dBuildingReading = 0.0;
    double m_dMaxAbsDeltaP = 0.0;
    int m_nLowPressureCount = 0;
    double m_dFlowReading = 0.0;
    double m_dSampleFlow = 0.0;
    double m_dSliderCommand = 0.0;
    int m_nStartPointCount[kDirectionCount] = {};
    int m_nHistoryIndex = 0;
    int m_nHistoryCount = 0;
    std::int64_t m_timeFluctuationStart = 0; // seconds
    std::int64_t m_timeLastAutoZero = 0;     // seconds
    std::int64_t m_DisplayClock = 0;         // milliseconds
    bool m_bSliderHeld = false;
    // What the screen shows of the run, and graph ranges, the reset returns to their defaults.
    LiveReadings m_Live;
    QString m_strLastDeviceError;
    // The pre-test conditions last entered at a test start (indoor and outdoor temperature,
    // barometric pressure, wind speed), to refill the conditions at the test end.
    QString m_strPreTestEntry[4];

    // --- engine-wide values of the step and the ring decision ----------------------------
    double g_FanPressure = 0.0;
    double g_DeltaPHistory[10] = {};
    double g_FanPressureHistory[10] = {};
    double g_BuildingPressureHistory[10] = {};
    double g_FanCommandHistory[10] = {};
    bool g_bHistoryFull = false;
    double g_MeanDeltaP = 0.0;
    int g_DecisionStatus = 0;
    int g_NextRing = -1;
    bool g_bCollectAtHighest = false;
    bool g_bReadingTooSmall = false;
    double g_MeanBuildingPressure = 0.0;
    double g_SdBuildingPressure = 0.0;
    double g_MeanFlow = 0.0;
    double g_SdFlow = 0.0;
    double g_MeanFanPressure = 0.0;
    double g_ZoneMeanPressure[9] = {};
    double g_ZoneSdPressure[9] = {};

    // --- start, end and zero flow ------------------------------------------------------------
    int m_nRunStartPoints = 0;
    int m_nCruiseZeroFlowCount = 0;
    bool m_bZeroFlowDeviceLost = false;
    double m_dZeroFlowPlus = 0.0;
    double m_dZeroFlowMinus = 0.0;
    double m_dZeroFlowAverage = 0.0;
    std::int64_t m_AverageClock = 0;
    bool m_bAutoZeroing = false;
    double m_dLiveFanPressure = 0.0;
    double m_dLiveBuildingPressure = 0.0;
    bool m_bDeviceNotConnected = false;
    bool m_bHaltMonitoring = false;
    int m_nHadGauges = 0; // the gauges the last monitoring step found
    bool m_bDevicesJustReady = false; // the view's: the devices have just become ready
    int m_nBatteryBadgeSlot = -1;
    bool m_bBoxBatteryWarned = false;
    bool m_bHasGauge = false;
    bool m_bGaugeInUse[kDeviceCount] = {};
    double m_dSliderMax = 0.0;
    QString m_strLostDeviceError;
    double m_dZoneLiveMean[9] = {};
    bool m_bWarnNoBuildingPressure = true;
    RunStatus m_Status;
    // The devices and channels that measure the zones.
    QString m_strZoneDevice[9];
    QString m_strZoneChannel[9];

    // --- devices of the test ------------------------------------------------------------------

    // --- the screen's commands while no run is under way ----------------------------------
    // One command the idle screen took: a start, the devices, the fan, or one of the commands
    // that change the test data or its curves (TakeScreenCommand: Clear, the environmental
    // data, a ring picked, the fitted curves, a point deleted).
    void TakeIdleCommand(const OperatorEvent &e);
    void TakeScreenCommand(const OperatorEvent &e);
    void ShowFitCurves(const OperatorEvent &e);
    void ClearFromScreen();
    void PickRingWhileIdle(int ring);
    void DeletePointFromScreen(int t, int i);
    int m_nScreenRevision = 0; // counts the changes of the test data the screen's commands made

    void ResumeFanAfterReconnect();
    // True while a gauge settles before the auto-zero it needs (the step ends there).
    bool Settling(bool needed);

    void StopHandling();
    void AfterModalPrompt();
    bool DropUnclosedRun(int t);
    void FinishRun();
    void StoreDataPoint();
    bool StationStatsSlot(int t) const;
    void ClearLoneZeroFlowPoint(int t);

    // --- the automatic step: the operator's stop, stage by stage -----------------------------
    void EndRunStoppedByStep(int t);
    void StopTest(int t);
    bool ConfirmEndOfTest();
    void DiscardRun(int t);
    void ResumeTest();
    void StopCruise(int t);

    // --- the automatic step, stage by stage ----------------------------------------------------
    // What one step fixes as it begins and what it reads: the later stages use these values
    // as they were taken, even where a stage between has changed the members they came from.
    struct AutoStepContext {
        int t = 0;             // the direction measured
        bool semi = false;     // the semi-automatic method: the operator sets the fan
        bool cruise = false;
        double minFan = 0.0;   // the ring's minimum fan pressure
        double building = 0.0; // the reading: building and fan pressure, the slot that failed
        double fan = 0.0;
        int failing = 0;
        double p0 = 0.0;
        double deltaP = 0.0;   // building pressure less p0
        bool zones = false;    // zonal pressures in use
        double c = 0.0;        // the ring's flow coefficient and exponent
        double nFan = 0.0;
        double factor = 0.0;   // flow factor of the direction's current station
        int step = 0;          // the current target's index and pressure
        double target = 0.0;
    };
    void StopStepSilently();
    void ServePauseRequest(const AutoStepContext &s);
    bool ServeTakeSampleRequest(const AutoStepContext &s);
    bool ReadStepChannels(AutoStepContext &s);
    bool WatchBuildingPressure(const AutoStepContext &s);
    void UpdateStepZoneMeans(AutoStepContext &s);
    void KeepReadingHistories(AutoStepContext &s);
    void ShowLiveReading(AutoStepContext &s);
    bool ServeOperatorKeys(const AutoStepContext &s);
    void HoldCruisePressure(const AutoStepContext &s);
    bool CheckOperatorAdjustment(const AutoStepContext &s);
    bool AdjustFanAndDecide(const AutoStepContext &s);
    void PredictCommandForTarget(const AutoStepContext &s);
    bool ServeDecisionStatus(int t);
    bool ServeFluctuationTimeout();
    void ChangeToDecidedRing(int t);
    void CollectReading(AutoStepContext &s);
    bool StartCollection(AutoStepContext &s);
    void AddReadingToPoint(const AutoStepContext &s);
    void CloseCollection();
    void EndTestOnFullDirection();
    void StorePointAndMoveToNextTarget(int t);

    // --- the phase of the run -----------------------------------------------------------------
    // One value, changed where the run moves on; m_bRunning tells the closing zero flow (the
    // fan has run) from the start's.
    RunPhase m_Phase = RunPhase::Idle;
    void EnterPhase(RunPhase phase) { m_Phase = phase; }
    // The run's fan has started: Adjusting, or Cruising for a cruise.
    void EnterRunPhase();
    // The run is over (m_bRunning goes); a zero flow that measures now ends in Idle.
    void EndRunPhase();
    // A point's readings are no longer collected: the run adjusts again.
    void LeaveSampling();
    // Where the zero flow under way returns when it ends.
    RunPhase m_PhaseAfterZeroFlow = RunPhase::Idle;

    ITestDevices *m_pDevices = nullptr;
    ITestClock *m_pClock = nullptr;
    ITestPrompts *m_pPrompts = nullptr;
    CSteadyTestClock m_SteadyClock;
    COperatorInput m_Input;
    // The commands looked at, judged and counted (the engine's thread, under the run's lock).
    COperatorCommands m_Commands;
    // Start and Cruise presses taken: the number of the run under way or last begun.
    int m_nRunNumber = 0;
    // The command of the idle screen being answered (0: none): a start is answered once its
    // run is under way or it was given up, a question of the idle screen once it was answered.
    unsigned m_nAnsweringSeq = 0;
    // Every command up to this number has been judged and, where the idle screen took it,
    // answered (TestRunSnapshot::judgedSeq).
    unsigned JudgedThrough() const;
    // The commands pushed when "end testing" was last answered, and when the zero flow under
    // way began (what was given before is judged by it).
    unsigned m_nEndAnsweredSeq = 0;
    unsigned m_nZeroFlowFromSeq = 0;
    // The semi-automatic start waits after its ring box: a key given then is the first step's.
    bool m_bStartWaits = false;
    double m_dRememberedCommand = 0.0;
    bool m_bReadFailed = false; // the run stopped because a reading failed

    bool m_bWindowExists = false;
    bool m_bRecreateWindow = false;
    bool m_bRingListOpen = false;
    bool m_bReconnectingWifi = false;

    // --- the engine's thread and the window's ---------------------------------------------
    // The run's lock; m_Published is what it last let go of (under m_PublishedLock).
    CRunDataLock m_DataLock;
    // The setters of the view's hand-over and of the test data change what the engine's
    // thread reads as it goes: a caller without the run's lock races with it.
    void ExpectRunLockHeld(const char *setter) const
    {
        Q_ASSERT_X(m_DataLock.HeldHere(), setter, "called without the run's lock");
        (void)setter;
    }
    mutable std::mutex m_PublishedLock;
    TestRunSnapshot m_Published;
    void Publish();
    TestRunSnapshot MakeSnapshot() const;
    // The channels in use (beyond the building and fan pressures) cover every active zone of
    // the current direction.
    bool ZoneChannelsSufficient() const;
    // What the published run shows of the devices, as they last said it to the thread that
    // owns them: the window's thread publishes too, and never asks a device.
    struct DeviceFacts {
        bool primaryGauge = true; // the primary device is a gauge (not the data box)
        bool any = false;         // there are devices at all
        // The slot's device is connected, or the slot needs none (no port, no auto-select).
        bool slotReady[kEngineSlots] = {};
    };
    DeviceFacts m_DeviceFacts;
    void NoteDeviceFacts();
    // The engine's thread while it runs; none: the devices are the caller's (no engine thread).
    std::atomic<std::thread::id> m_DevicesOwner{};
    // The seams as the engine reaches them: every wait on a device or the clock lets the run's
    // lock go (CDevicesWithoutRunLock.h, CClockWithoutRunLock.h).
    std::unique_ptr<CDevicesWithoutRunLock> m_pDevicesWithoutLock;
    std::unique_ptr<ITestClock> m_pClockWithoutLock;
    // The rhythm of the view's timers, kept by the engine: the view's guards as last handed
    // over, the tick count and the step guards of its own.
    ViewTimerState m_Cadence;
    ViewState m_View;
    std::int64_t m_LastKeepAliveMs = 0;
    // The view's work with the devices, in the order given (under the run's lock).
    std::vector<std::function<void()>> m_WindowWork;
    // Start or Cruise from the idle screen: the checks of the button, then the start.
    void StartFromScreen(bool cruise);
    // The fan stops and every device is let go; the next device check finds them again.
    void StopDevices();
    // A good exchange with the devices: the device check waits its whole round again.
    void DeviceExchangeSucceeded();
    bool AskCruise();
    bool CheckZonesForStart(int t, bool *combine);
    void ResetDevices();
    void ApplyFanInput(const OperatorEvent &e);
    // When the settle of a gauge that has just become ready (or was lost) ends, ms; 0 none.
    std::int64_t m_SettleEndMs = 0;

    // --- steps of the zero flow, the fan adjustment, the start and end, the file section ---
    // Zero flow.
    struct ZeroFlowRun;
    void BeginZeroFlow(ZeroFlowRun &run);
    void RestartZeroFlowRun(ZeroFlowRun &run);
    // The operator's request to end, and the prompt: true when the measurement ended.
    bool ZeroFlowEndedByOperator(ZeroFlowRun &run);
    bool ReadZeroFlowValue(double *reading, int *failing);
    // A lost WiFi gauge that comes back sends the measurement back to its start.
    bool RestartZeroFlowAfterReconnect(ZeroFlowRun &run, int failing);
    void EndZeroFlowOnLostDevice();
    // The pressure-limit prompt: true when the operator chose to stop.
    bool ZeroFlowStoppedAtPressureLimit(double reading);
    void AddZeroFlowReading(ZeroFlowRun &run, double reading, bool test);
    void AddZoneZeroFlowReadings(ZeroFlowRun &run);
    void StoreZoneZeroFlowResults(const ZeroFlowRun &run);

    // Fan adjustment.
    // What a pass of the fan adjustment does after its safety tests: go on, restart the fan
    // (and end the passes after a wrong fan sign), or terminate.
    enum class AdjustmentSafety { kClear, kRestart, kRestartAfterFanSign, kTerminate };
    // The operator's buttons and keys, and requests handed over: true when the adjustment ends.
    bool TakeAdjustmentRequest(bool sampleBefore);
    // False when the reading failed: result is what the adjustment returns (2 a WiFi gauge
    // was reconnected, 0 the run stops).
    bool ReadAdjustmentPressure(double *building, int *result);
    AdjustmentSafety CheckAdjustmentSafety(double fanPressure, double deltaP, int directionFlag);
    // The prompts of the safety tests: true when the operator chose to terminate.
    bool AskStopAtPressureLimit();
    bool AskStopAtWrongSign(bool fanSign);

    // Start and end of a test.
    bool AbandonStart();
    void ClearRunStartState(int t);
    // The direction's flag, targets, station flow factors, ring calibration and fit so far.
    void PrepareDirectionForStart(int t);
    // The target list, a free station, the preparation and equipment pages.
    bool CheckTestMayStart(int t);
    // Calibrations, target plan, the pre-test conditions and the station's flow factor.
    bool PrepareNextStation(int t, int s);
    void MeasurePreTestZeroFlow(int t, int s);
    void MeasureCruiseZeroFlow();
    // The ring dialog: false when the operator abandoned the start there.
    bool AskForRing(int t);
    // Point n becomes a zero-flow reading (it opens or closes a station).
    void AddZeroFlowPoint(int t, int n);
    // The step's histories, trend, readings and flags as a run starts.
    void ResetStepState();
    void StopFanForEnd();
    // The auto-zero failed: the station stays open.
    void EndWithoutZeroFlow(int t, int n);
    double MeasurePostTestZeroFlow(int t, int n);
    // True when the measurement lost the device or the operator stopped: the end goes no further.
    bool PostTestZeroFlowStopped(int t);
    void StorePostTestZeroFlow(int t, int s, double mean);
    void CloseStation(int t, int n);
    void ResetLiveValuesAfterTest();

    // Reading the test data section.
    // A file whose counts exceed what a direction holds is refused before anything is stored.
    bool AcceptTestDataCounts(int t, const QString &prefix, int points, int stations, QString *problem);
    // Per station: the conditions lines of an automatic test, the one-second averages and
    // p(+)/p(-); a line holding text where a number belongs is kept as read and named.
    void ReadStationLines(const CFileTextIndex &file, int t, const QString &prefix, int stations,
                          QStringList *problems);
    // The data line of every point; what the file lacks or cannot give is kept as read
    // (PointState) and named in what is returned.
    QStringList ReadDataPointLines(const CFileTextIndex &file, int t, const QString &prefix, int points,
                                   int fileVersion);
    // One data line; empty when every field was read, else why not.
    QString ReadDataPoint(QStringView value, int t, int i, bool zonesRead, int fileVersion);
    void ReadDeletedPoints(const CFileTextIndex &file, int t, int stations);
};
