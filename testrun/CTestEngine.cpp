// The test engine of the test screen: its seams, the questions it asks through them, the
// operator's input and the run it publishes. The engine's other steps live beside it:
// CTestEngineLoop.cpp, CTestFanControl.cpp, CTestChannels.cpp, CTestZeroFlow.cpp,
// CTestSequences.cpp and CTestAutoStep.cpp. It runs on a thread of its own (CTestEngineThread)
// and reaches the devices, the clock, the operator and the prompts only through its seams.
#include <algorithm>
#include <cmath>

#include "platform/CMessageService.h"
#include "platform/SteadyClock.h"
#include "resources/StringIds.h"
#include "testrun/CClockWithoutRunLock.h"
#include "testrun/CDevicesWithoutRunLock.h"
#include "testrun/CTestGraph1.h"
#include "testrun/CTestScreenState.h"
#include "testrun/TestEngineCommon.h"

using namespace engine;

// --- seams -------------------------------------------------------------------------------

void CTestGraph1::SetEngineSeams(ITestDevices *devices, ITestClock *clock, ITestPrompts *prompts)
{
    m_pDevicesWithoutLock = devices ? std::make_unique<CDevicesWithoutRunLock>(*devices, m_DataLock) : nullptr;
    m_pDevices = m_pDevicesWithoutLock.get();
    m_pClockWithoutLock = std::make_unique<CClockWithoutRunLock>(clock ? *clock : m_SteadyClock, m_DataLock);
    m_pClock = m_pClockWithoutLock.get();
    m_pPrompts = prompts;
}

TestRunSnapshot CTestGraph1::Snapshot() const
{
    if (const_cast<CRunDataLock &>(m_DataLock).HeldHere())
        return MakeSnapshot();
    const std::lock_guard guard(m_PublishedLock);
    return m_Published;
}

void CTestGraph1::Publish()
{
    const std::thread::id owner = m_DevicesOwner.load(std::memory_order_acquire);
    if (owner == std::thread::id() || owner == std::this_thread::get_id())
        NoteDeviceFacts();
    TestRunSnapshot now = MakeSnapshot();
    const std::lock_guard guard(m_PublishedLock);
    m_Published = std::move(now);
}

int CTestGraph1::Ask(int stringId, const QString &text, zv::MessageIconId icon, zv::MessageButtonSet buttonSet,
                     zv::HelpTopic helpTopic, bool *turnOffTicked)
{
    zv::MessageRequest request;
    request.stringId = stringId;
    request.text = text.isEmpty() && stringId ? Text(stringId) : text;
    request.icon = icon;
    request.buttonSet = buttonSet;
    request.helpTopic = helpTopic;
    request.showTurnOff = turnOffTicked != nullptr;
    // Without prompts (a tool, a test of one step) the message service answers.
    const zv::MessageAnswer answer = m_pPrompts ? m_pPrompts->AskMessage(request) : zv::CMessageService::Ask(request);
    AfterModalPrompt();
    if (turnOffTicked)
        *turnOffTicked = answer.turnOffTicked;
    return answer.result;
}

bool CTestGraph1::IsSemiAutomatic() const
{
    // The method letter of the direction is the one source for the semi-automatic method.
    return MethodLetter(m_nCurrentDirection) == QLatin1Char('S');
}

QChar CTestGraph1::MethodLetter(int t) const
{
    const int direction = t == 1 ? 1 : 0;
    if (!m_Settings.testMethod[direction].isNull())
        return m_Settings.testMethod[direction];
    return m_pPages ? m_pPages->TestMethodLetter(direction) : QLatin1Char('A');
}

void CTestGraph1::AfterModalPrompt()
{
    // A modal prompt takes the key-up and the button-up of whatever the operator held.
    m_bFanKeyHeld = false;
    m_bSliderHeld = false;
    m_nFanKeyStep = 1;
}

int CTestGraph1::PauseDialog(int stringId, zv::HelpTopic helpTopic, bool test)
{
    const int r = m_pPrompts ? m_pPrompts->PauseDialog(stringId, Text(stringId), helpTopic, test) : 12;
    AfterModalPrompt();
    return r;
}

void CTestGraph1::SetStatus(const RunStatus &status)
{
    m_Status = status;
    if (m_pPrompts)
        m_pPrompts->ShowStatus(status);
}

void CTestGraph1::ShowMessageAndRestartTimer(int stringId, zv::HelpTopic helpTopic)
{
    Ask(stringId, {}, zv::kIconCaution, zv::kButtonSetOk, helpTopic);
    RestartFluctuationTimer();
}

// --- operator input ----------------------------------------------------------------------

RunStance CTestGraph1::CurrentRunStance() const
{
    const int t = m_nCurrentDirection == 1 ? 1 : 0;
    const QChar method = MethodLetter(t);
    RunStance s;
    s.phase = m_Phase;
    s.manual = method != QLatin1Char('A') && method != QLatin1Char('S');
    s.semi = method == QLatin1Char('S');
    s.cruise = m_nCruiseMode != 0;
    s.onTarget = m_bOnTarget;
    s.autoZeroing = m_bAutoZeroing;
    s.stopping = m_bStopRequest && !m_bReconnectingWifi;
    s.reconnecting = m_bReconnectingWifi;
    s.startWaits = m_bStartWaits;
    s.gauges = m_nGauges;
    s.anyCompleted = m_nCompletedTests[0] + m_nCompletedTests[1] > 0;
    s.completedHere = m_nCompletedTests[t] > 0;
    return s;
}

CommandStance CTestGraph1::Stance() const
{
    CommandStance s;
    static_cast<RunStance &>(s) = CurrentRunStance();
    s.run = m_nRunNumber;
    s.held = m_View.held;
    s.endAnsweredSeq = m_nEndAnsweredSeq;
    s.zeroFlowFromSeq = m_nZeroFlowFromSeq;
    s.largestRing = TestScreenState::LargestRing(m_Settings.fanCode);
    s.step = m_nStep;
    for (int t = 0; t < kDirectionCount; ++t)
        s.pointCount[t] = std::clamp(m_nPointCount[t], 0, kMaxPoints);
    return s;
}

void CTestGraph1::LookAtCommands()
{
    m_Commands.Look(m_Input, Stance());
}

bool CTestGraph1::TakeCommand(std::initializer_list<OperatorEvent::Kind> kinds, OperatorEvent *taken)
{
    LookAtCommands();
    return m_Commands.Take(kinds, Stance(), taken);
}

bool CTestGraph1::StopPending() const
{
    return m_bRunning && (m_bStopRequest || m_Commands.Waiting({OperatorEvent::kStartStop, OperatorEvent::kCruise,
                                                                OperatorEvent::kEscape, OperatorEvent::kEnter},
                                                               Stance()));
}

void CTestGraph1::PumpMessages()
{
    // The window handles its own messages on its own thread: the step looks at the operator's
    // commands instead, and does what the window's handlers did during a run: requests only.
    // The run's stop, Esc, Enter and S wait for the phase that looks for them (the zero flow,
    // a reconnection, the adjustment, the sampling, or the next step).
    LookAtCommands();
    OperatorEvent e;
    while (m_Commands.Take({OperatorEvent::kPause, OperatorEvent::kSample, OperatorEvent::kRingPicked,
                            OperatorEvent::kFanKeyDown, OperatorEvent::kFanKeyUp, OperatorEvent::kSliderDown,
                            OperatorEvent::kSliderMoved, OperatorEvent::kSliderUp, OperatorEvent::kShowFitCurves},
                           Stance(), &e)) {
        switch (e.kind) {
        case OperatorEvent::kPause:
            m_bPauseRequest = true;
            break;
        case OperatorEvent::kSample:
            m_bTakeSample = true;
            break;
        case OperatorEvent::kRingPicked: {
            // The ring picked is fitted from now on: its points carry it and its coefficients;
            // the automatic method and a cruise also change the fan over to it.
            const int t = m_nCurrentDirection == 1 ? 1 : 0;
            if (e.value != m_nRing[t]) {
                m_nRing[t] = e.value;
                UpdateFanCalibration(t);
                if (m_bRunning)
                    m_nForcedRing = e.value;
            }
            break;
        }
        case OperatorEvent::kShowFitCurves:
            ShowFitCurves(e);
            break;
        default:
            ApplyFanInput(e);
            break;
        }
    }
}

void CTestGraph1::TakeQueuedStop()
{
    // Between steps a press of the run's stop asks it to stop; the step asks how to end. A run
    // that stops on its own already (a lost gauge, a reconnection given up) has nothing to
    // ask: the table refuses the press.
    if (!m_bRunning || !TakeCommand({OperatorEvent::kStartStop, OperatorEvent::kCruise}))
        return;
    m_bEndRequest = true;
    m_bStopRequest = true;
}

int CTestGraph1::AskEndOfRun(int stringId, zv::HelpTopic helpTopic)
{
    const int answer = Ask(stringId, {}, zv::kIconCaution, zv::kButtonSetYesNo, helpTopic);
    // Every press given until the answer was about this question.
    m_nEndAnsweredSeq = m_Input.Pushes();
    return answer;
}

bool CTestGraph1::CheckEscapeKey()
{
    OperatorEvent e;
    if (!TakeCommand({OperatorEvent::kEscape, OperatorEvent::kEnter}, &e))
        return false;
    ServeRunKey(e.kind);
    return true;
}

void CTestGraph1::ServeRunKey(OperatorEvent::Kind key)
{
    // Read in the stance the table took the key in.
    const RunOffers offers = Offers();
    const KeyMeaning meaning = key == OperatorEvent::kEnter ? offers.enter : offers.escape;
    if (meaning == KeyMeaning::kPause) {
        m_bPauseRequest = true;
        return;
    }
    m_bStopRequest = true;
    m_bEndRequest = true;
}

bool CTestGraph1::CheckSampleKey()
{
    if (!TakeCommand({OperatorEvent::kSampleKey}))
        return false;
    m_bTakeSample = true;
    return true;
}

void CTestGraph1::UpdateStartCruiseCaptions()
{
    // The captions follow the phase (MakeSnapshot); the count of samples of the run goes.
    m_Live.samples.reset();
}
