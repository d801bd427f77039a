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

bool CTestGraph1::PauseEnabled() const
{
    return m_bRunning && m_Phase != RunPhase::Sampling && m_Phase != RunPhase::ZeroFlow && !m_bAutoZeroing;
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

void CTestGraph1::PumpMessages()
{
    // The window handles its own messages on its own thread: the step looks at the operator's
    // commands instead. Handle what the window queued, as its handlers would: requests only. A press of
    // Start/Stop (or Cruise) stays queued: the phase under way looks for it itself and asks
    // its own question (the zero flow, a reconnection, the adjustment, the sampling); the
    // next step takes one that no phase took (TakeQueuedStop). Esc, Enter and S stay too.
    OperatorEvent e;
    while (m_Input.TakeFirstOf({OperatorEvent::kPause, OperatorEvent::kSample, OperatorEvent::kRingPicked,
                                OperatorEvent::kFanKeyDown, OperatorEvent::kFanKeyUp, OperatorEvent::kSliderDown,
                                OperatorEvent::kSliderMoved, OperatorEvent::kSliderUp},
                               &e)) {
        switch (e.kind) {
        case OperatorEvent::kPause:
            if (PauseEnabled())
                m_bPauseRequest = true;
            break;
        case OperatorEvent::kSample:
            if (m_bRunning && !m_bAutoZeroing && m_nCruiseMode == 0)
                m_bTakeSample = true;
            break;
        case OperatorEvent::kRingPicked: {
            // The ring picked is fitted from now on: its points carry it and its coefficients;
            // the automatic method and a cruise also change the fan over to it.
            // A point is measured with one ring: a pick while its readings are collected is
            // refused.
            const int t = m_nCurrentDirection == 1 ? 1 : 0;
            if (m_Phase != RunPhase::Idle && m_Phase != RunPhase::Sampling && e.value >= 0 &&
                e.value <= TestScreenState::LargestRing(m_Settings.fanCode) && e.value != m_nRing[t]) {
                m_nRing[t] = e.value;
                UpdateFanCalibration(t);
                if (m_bRunning)
                    m_nForcedRing = e.value;
            }
            break;
        }
        case OperatorEvent::kFanKeyDown:
        case OperatorEvent::kFanKeyUp:
        case OperatorEvent::kSliderDown:
        case OperatorEvent::kSliderMoved:
        case OperatorEvent::kSliderUp:
            ApplyFanInput(e);
            break;
        case OperatorEvent::kShowFitCurves:
            m_bShowFitCurves = true;
            break;
        default:
            break;
        }
    }
}

void CTestGraph1::TakeQueuedStop()
{
    // Between steps a press of Start/Stop asks the run to stop; the step asks how to end. A run
    // that stops on its own already (a lost gauge, a reconnection given up) has nothing to ask:
    // the press is spent on that end.
    if (!m_bRunning || !m_Input.TakeFirst(OperatorEvent::kStartStop, OperatorEvent::kStartStop, nullptr))
        return;
    if (m_bStopRequest) {
        SpendStopPresses();
        return;
    }
    m_bEndRequest = true;
    m_bStopRequest = true;
}

void CTestGraph1::SpendStopPresses()
{
    // The second click of a double click (and the keys that ask the same) belongs to what the
    // first one did.
    m_Input.Drop({OperatorEvent::kStartStop, OperatorEvent::kEscape, OperatorEvent::kEnter});
}

int CTestGraph1::AskEndOfRun(int stringId, zv::HelpTopic helpTopic)
{
    const int answer = Ask(stringId, {}, zv::kIconCaution, zv::kButtonSetYesNo, helpTopic);
    // Every press given until the answer was about this question.
    SpendStopPresses();
    return answer;
}

void CTestGraph1::DropRunCommands()
{
    // What the operator asked of a run that has ended is never carried into the next one. The
    // release of a key or of the slider still counts: the fan keys work between runs too.
    m_Input.Drop({OperatorEvent::kStartStop, OperatorEvent::kPause, OperatorEvent::kSample, OperatorEvent::kEscape,
                  OperatorEvent::kEnter, OperatorEvent::kSampleKey, OperatorEvent::kRingPicked, OperatorEvent::kCruise,
                  OperatorEvent::kClear, OperatorEvent::kEditEnvironment});
}

bool CTestGraph1::CheckEscapeKey()
{
    return m_Input.TakeFirst(OperatorEvent::kEscape, OperatorEvent::kEnter, nullptr);
}

bool CTestGraph1::CheckSampleKey()
{
    return m_Input.TakeFirst(OperatorEvent::kSampleKey, OperatorEvent::kSampleKey, nullptr);
}

void CTestGraph1::UpdateStartCruiseCaptions()
{
    m_nStartCaption = Str::StartTest;
    m_Live.samples.reset();
    m_nCruiseCaption = Str::Cruise;
}
