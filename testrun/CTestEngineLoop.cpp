// The engine's pass: what the view's timers did on each of their ticks, on the engine's own
// thread, and the commands of the idle screen (Start and Cruise with the checks of their
// buttons, the fan keys between runs, the view's reset of the devices and its work with them;
// the screen's other commands are in CTestScreenCommands.cpp).
#include <algorithm>
#include <cmath>

#include "platform/CMessageService.h"
#include "resources/StringIds.h"
#include "testrun/CTestGraph1.h"
#include "testrun/TestEngineCommon.h"

using namespace engine;

void CTestGraph1::EnginePass()
{
    if (m_TakeDeviceSettings)
        m_TakeDeviceSettings();
    TakeScreenCommands();
    m_Cadence.m_bOffLine = m_View.offLine;
    m_Cadence.m_bTimersSuspended = m_View.held ? 1 : 0;
    TimerContext context;
    context.testScreen = this;
    context.primaryDeviceExists = m_pDevices != nullptr;
    context.methodLetter = m_View.methodLetter;
    context.allRequiredDevicesConnected = RequiredDevicesConnected();
    context.testScreenActive = m_View.screenActive;
    RunViewTimerTick(kTimer1Id, m_Cadence, context);
    // Timer 2: the WiFi gauges hear from the program every six seconds.
    const std::int64_t now = Clock().NowMs();
    if (now - m_LastKeepAliveMs >= kTimer2PeriodMs) {
        m_LastKeepAliveMs = now;
        if (m_pDevices && !m_View.held && !m_bReconnectingWifi)
            m_pDevices->KeepAliveWifiGauges();
    }
}

void CTestGraph1::SetViewState(const ViewState &state)
{
    ExpectRunLockHeld("SetViewState");
    m_View = state;
    m_bOffLine = state.offLine;
}

void CTestGraph1::TakeViewHandOver(const ViewHandOver &handOver)
{
    ExpectRunLockHeld("TakeViewHandOver");
    m_Settings = handOver.settings;
    m_nCurrentDirection = handOver.direction == 1 ? 1 : 0;
    m_bOffLine = handOver.offLine;
}

void CTestGraph1::CheckDevicesSoon()
{
    m_Cadence.m_nTimerTick = kDeviceCheckTick;
}

void CTestGraph1::RunWithDevices(std::function<void()> work)
{
    m_WindowWork.push_back(std::move(work));
    m_Input.Wake();
}

void CTestGraph1::TakeScreenCommands()
{
    // The view's work with the devices: they are its own until it returns.
    while (!m_WindowWork.empty()) {
        std::function<void()> work = std::move(m_WindowWork.front());
        m_WindowWork.erase(m_WindowWork.begin());
        if (m_pPrompts)
            m_pPrompts->RunWithDevices(work);
        else
            work();
    }
    // One look per pass: what was pushed meanwhile waits for the next one.
    LookAtCommands();
    if (m_Phase != RunPhase::Idle)
        return; // the run's steps take their commands themselves
    OperatorEvent e;
    while (m_Phase == RunPhase::Idle &&
           m_Commands.Take({OperatorEvent::kResetDevices, OperatorEvent::kCheckDevices, OperatorEvent::kFanKeyDown,
                            OperatorEvent::kFanKeyUp, OperatorEvent::kSliderDown, OperatorEvent::kSliderMoved,
                            OperatorEvent::kSliderUp, OperatorEvent::kFanStop, OperatorEvent::kClear,
                            OperatorEvent::kEditEnvironment, OperatorEvent::kRingPicked, OperatorEvent::kShowFitCurves,
                            OperatorEvent::kDeletePoint, OperatorEvent::kStartStop, OperatorEvent::kCruise},
                           Stance(), &e)) {
        m_nAnsweringSeq = e.seq;
        TakeIdleCommand(e);
        m_nAnsweringSeq = 0;
    }
}

unsigned CTestGraph1::JudgedThrough() const
{
    const unsigned judged = m_Commands.JudgedThrough();
    // A start taken is answered once its run is under way (the run's own state tells what it
    // offers from then on) or given up; the idle screen's questions once they are answered.
    if (m_nAnsweringSeq > 0 && m_Phase == RunPhase::Idle)
        return std::min(judged, m_nAnsweringSeq - 1);
    return judged;
}

void CTestGraph1::TakeIdleCommand(const OperatorEvent &e)
{
    switch (e.kind) {
    case OperatorEvent::kResetDevices:
        ResetDevices();
        break;
    case OperatorEvent::kCheckDevices:
        CheckDevicesSoon();
        break;
    case OperatorEvent::kStartStop:
    case OperatorEvent::kCruise:
        // Every start taken has its number, whether or not the run then gets under way: a
        // press given against the screen before it is refused by that.
        ++m_nRunNumber;
        StartFromScreen(e.kind == OperatorEvent::kCruise);
        break;
    case OperatorEvent::kFanKeyDown:
    case OperatorEvent::kFanKeyUp:
    case OperatorEvent::kSliderDown:
    case OperatorEvent::kSliderMoved:
    case OperatorEvent::kSliderUp:
    case OperatorEvent::kFanStop:
        // Between runs the fan keys and the slider act at once.
        ApplyFanInput(e);
        break;
    default:
        TakeScreenCommand(e);
        break;
    }
}

// A fan key, the slider or a stop of the fan: at once between runs, and between readings
// while a run goes on.
void CTestGraph1::ApplyFanInput(const OperatorEvent &e)
{
    // The fan keys and the slider step the fan of a gauge found; without one they do nothing.
    const bool gauge = m_nGauges > 0;
    switch (e.kind) {
    case OperatorEvent::kFanKeyDown:
        if (!gauge)
            break;
        m_bFanKeyHeld = true;
        StepFanByKey(e.value);
        break;
    case OperatorEvent::kFanKeyUp:
        m_bFanKeyHeld = false;
        m_nFanKeyStep = 1;
        break;
    case OperatorEvent::kSliderDown:
        m_bSliderHeld = true;
        break;
    case OperatorEvent::kSliderUp:
        m_bSliderHeld = false;
        break;
    case OperatorEvent::kSliderMoved:
        if (!gauge)
            break;
        m_dSliderCommand = e.value;
        StepFanByKey(kKeySlider);
        break;
    case OperatorEvent::kFanStop:
        SetFanSpeed(0.0);
        break;
    default:
        break;
    }
}

// --- the start from the idle screen ---------------------------------------------------------

void CTestGraph1::StartFromScreen(bool cruise)
{
    const int t = m_nCurrentDirection == 1 ? 1 : 0;
    m_nCruiseMode = 0;
    if (cruise) {
        if (!CheckDevicesBeforeStart() || !AskCruise())
            return;
    } else {
        BuildTargetPressures();
        double largest = 0.0;
        for (int i = 0; i < kMaxTargetPressures && m_dTargetPressure[t][i] > 0.001; ++i)
            largest = std::max(largest, std::fabs(m_dTargetPressure[t][i]));
        if (largest > m_Settings.highPressureLimit) {
            const auto fmt = [](double v) { return QString::asprintf("%0.1f", v).trimmed(); };
            Ask(0,
                QStringLiteral("The test can not be started because\nthe maximum Target Test Pressure (%1 Pa)\nis "
                               "greater than the Building High Pressure Limit (%2 Pa).\n\nPlease adjust either of "
                               "these settings\nin the Test Settings screen to correct this condition.")
                    .arg(fmt(largest), fmt(m_Settings.highPressureLimit)),
                zv::kIconCaution, zv::kButtonSetOk, zv::kNoHelpTopic);
            return;
        }
        if (!CheckDevicesBeforeStart())
            return;
    }
    bool combine = !cruise && m_nCompletedTests[t] > 0;
    if (!cruise && !CheckZonesForStart(t, &combine))
        return;
    if (combine) {
        SetStatusText(Str::WaitingForOperatorResponse, {});
        if (Ask(0, QStringLiteral("Data from more than one test\r\nwill be combined on the graph."), zv::kIconCaution,
                zv::kButtonSetProceedCancelTest, zv::kHelpCombineTests) != zv::kIdYes) {
            ShowIdleStatus();
            return;
        }
    }
    // From here the screen shows the run under way: "Stop Test" (or "Stop Cruise").
    EnterPhase(RunPhase::Starting);
    SetStatusText(Str::WaitingForOperatorResponse, {});
    if (!StartTestSequence())
        UpdateStartCruiseCaptions();
    m_nZoneAverageCount = 0;
}

// The cruise's pressure and whether its zero flow is measured first; false when the operator
// cancelled.
bool CTestGraph1::AskCruise()
{
    SetStatusText(Str::WaitingForOperatorResponse, {});
    double target = 0.0;
    bool zeroFlowFirst = false;
    if (!m_pPrompts || !m_pPrompts->CruiseDialog(m_Settings.highPressureLimit, &target, &zeroFlowFirst))
        return false;
    m_dCruiseTarget = target;
    m_nCruiseMode = zeroFlowFirst ? 2 : 1;
    m_bCrossHairHidden = true;
    return true;
}

// Zonal testing needs a channel for every active zone: without them the operator may give it
// up (and with data already measured, clear that data). False when the start is abandoned.
bool CTestGraph1::CheckZonesForStart(int t, bool *combine)
{
    if (!m_pPages || !m_pPages->ZonalPressuresInUse() || ZoneChannelsSufficient())
        return true;
    if (m_nCompletedTests[t] == 0) {
        if (Ask(0,
                QStringLiteral("Cannot start the test because there are not enough\npressure channels for the "
                               "specified Zonal testing.\n\nDo you wish to deactivate Zonal testing\nand proceed "
                               "with the test?"),
                zv::kIconCaution, zv::kButtonSetYesNo, zv::kHelpTooFewChannelsForZones) != zv::kIdYes)
            return false;
    } else {
        SetStatusText(Str::WaitingForOperatorResponse, {});
        if (Ask(0,
                QStringLiteral("Cannot start the test because\r\nthere are not enough pressure channels\r\n for the "
                               "existing test data.\r\n\r\nDo you wish to clear the data, deactivate\r\nZonal "
                               "testing, and proceed with the test?"),
                zv::kIconCaution, zv::kButtonSetYesNo, zv::kHelpTooFewChannelsForTestData) != zv::kIdYes)
            return false;
        ResetRunState();
        m_bShowFitCurves = false;
        *combine = false;
    }
    if (m_pPrompts)
        m_pPrompts->SwitchZonalTestingOff();
    ZonalPressuresSwitched();
    return true;
}

// --- the devices -----------------------------------------------------------------------------

void CTestGraph1::StopDevices()
{
    if (static_cast<int>(m_dFanCommand) > 0)
        SetFanSpeed(0.0);
    if (m_pDevices)
        m_pDevices->StopAll();
}

void CTestGraph1::ResetDevices()
{
    StopDevices();
    m_Cadence.m_bShowScanningStatus = 1;
    // The next device check assigns the channels afresh, and auto-select scans again rather
    // than trust the device it found before.
    m_nGauges = 0;
    m_nChannelsInUse = 0;
    if (m_pDevices)
        m_pDevices->ForgetAutoSelection();
}

void CTestGraph1::DeviceExchangeSucceeded()
{
    if (!m_Cadence.m_bDeviceCheckBusy)
        m_Cadence.m_nTimerTick = 0;
}
