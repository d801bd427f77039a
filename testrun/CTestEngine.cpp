// The test engine of the test screen: its seams, the questions it asks through them and
// the operator's input. The engine's other steps live beside it: CTestFanControl.cpp,
// CTestChannels.cpp, CTestZeroFlow.cpp, CTestSequences.cpp and CTestAutoStep.cpp. It runs
// on the interface thread and reaches the devices, the clock, the operator and the prompts
// only through its seams.
#include <algorithm>
#include <cmath>

#include "common/CPumpedWait.h"
#include "platform/CMessageService.h"
#include "platform/CSteadyClock.h"
#include "resources/StringIds.h"
#include "testrun/CTestGraph1.h"
#include "testrun/TestEngineCommon.h"

using namespace engine;

// --- seams -------------------------------------------------------------------------------

std::int64_t CSteadyTestClock::NowMs()
{
    return zv::SteadyMs();
}

void CSteadyTestClock::Delay(int ms)
{
    CPumpedWait::Run([ms] { zv::SleepMs(ms); }, m_Pump, CPumpedWait::kPumpIntervalMs);
}

bool COperatorInput::TakeFirst(OperatorEvent::Kind a, OperatorEvent::Kind b, OperatorEvent *taken)
{
    for (auto it = m_Events.begin(); it != m_Events.end(); ++it)
        if (it->kind == a || it->kind == b) {
            if (taken)
                *taken = *it;
            m_Events.erase(it);
            return true;
        }
    return false;
}

void COperatorInput::Drop(std::initializer_list<OperatorEvent::Kind> kinds)
{
    std::erase_if(m_Events, [kinds](const OperatorEvent &e) {
        return std::find(kinds.begin(), kinds.end(), e.kind) != kinds.end();
    });
}

bool COperatorInput::TakeFront(OperatorEvent *taken)
{
    if (m_Events.empty())
        return false;
    *taken = m_Events.front();
    m_Events.pop_front();
    return true;
}

int TestRunSettings::SampleCount() const
{
    if (!std::isfinite(dataSamples) || dataSamples < 1.0)
        return 1;
    return static_cast<int>(std::min(std::floor(dataSamples), 100000.0));
}

void CTestGraph1::SetEngineSeams(ITestDevices *devices, ITestClock *clock, ITestPrompts *prompts)
{
    m_pDevices = devices;
    m_pClock = clock;
    m_pPrompts = prompts;
}

int CTestGraph1::Ask(int stringId, const QString &text, int icon, int buttonSet, int helpTopic, bool *turnOffTicked)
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
    return m_pPages->TestMethodLetter(m_nCurrentDirection) == QLatin1Char('S');
}

bool CTestGraph1::PauseEnabled() const
{
    return m_bRunning && !m_bSampling && !m_bZeroFlowPhase && !m_bAutoZeroing;
}

void CTestGraph1::AfterModalPrompt()
{
    // A modal prompt takes the key-up and the button-up of whatever the operator held.
    m_bFanKeyHeld = 0;
    m_bSliderHeld = 0;
    m_nFanKeyStep = 1;
}

int CTestGraph1::PauseDialog(int stringId, int helpTopic, bool test)
{
    const int r = m_pPrompts ? m_pPrompts->PauseDialog(stringId, Text(stringId), helpTopic, test) : 12;
    AfterModalPrompt();
    return r;
}

void CTestGraph1::SetStatus(const QString &text)
{
    m_strStatus = text;
    m_nStatusId = -1; // a free text: the next status given by its id is always shown
    if (m_pPrompts)
        m_pPrompts->SetStatusText(text);
}

void CTestGraph1::ShowMessageAndRestartTimer(int stringId, int helpTopic)
{
    Ask(stringId, {}, zv::kIconCaution, zv::kButtonSetOk, helpTopic);
    RestartFluctuationTimer();
}

// --- operator input ----------------------------------------------------------------------

void CTestGraph1::PumpMessages()
{
    if (m_pPrompts)
        m_pPrompts->PumpMessages();
    // Handle what the window queued, as its handlers would: requests only. A press of
    // Start/Stop (or Cruise) stays queued: the phase under way looks for it itself and asks
    // its own question (the zero flow, a reconnection, the adjustment, the sampling); the
    // next step takes one that no phase took (TakeQueuedStop).
    COperatorInput kept;
    OperatorEvent e;
    while (m_Input.TakeFront(&e)) {
        switch (e.kind) {
        case OperatorEvent::kPause:
            if (PauseEnabled())
                m_bPauseRequest = 1;
            break;
        case OperatorEvent::kSample:
            if (m_bRunning && !m_bAutoZeroing && m_nCruiseMode == 0)
                m_bTakeSample = 1;
            break;
        case OperatorEvent::kRingPicked: {
            // The ring picked is fitted from now on: its points carry it and its coefficients;
            // the automatic method and a cruise also change the fan over to it.
            // A point is measured with one ring: a pick while its readings are collected is
            // refused.
            const int t = m_nCurrentDirection == 1 ? 1 : 0;
            if ((m_bRunning || m_bStarting) && !m_bSampling && e.value >= 0 &&
                e.value <= LargestRing(m_Settings.fanCode) && e.value != m_nRing[t]) {
                m_nRing[t] = e.value;
                UpdateFanCalibration(t);
                if (m_bRunning)
                    m_nForcedRing = e.value;
            }
            break;
        }
        case OperatorEvent::kFanKeyDown:
            m_bFanKeyHeld = 1;
            StepFanByKey(e.value);
            break;
        case OperatorEvent::kFanKeyUp:
            m_bFanKeyHeld = 0;
            m_nFanKeyStep = 1;
            break;
        case OperatorEvent::kSliderDown:
            m_bSliderHeld = 1;
            break;
        case OperatorEvent::kSliderMoved:
            m_dSliderCommand = e.value;
            StepFanByKey(kKeySlider);
            break;
        case OperatorEvent::kSliderUp:
            m_bSliderHeld = 0;
            break;
        default:
            // Keys the step looks for itself stay queued.
            kept.Push(e.kind, e.value);
            break;
        }
    }
    while (kept.TakeFront(&e))
        m_Input.Push(e.kind, e.value);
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
    m_bEndRequest = 1;
    m_bStopRequest = 1;
}

void CTestGraph1::SpendStopPresses()
{
    // The second click of a double click (and the keys that ask the same) belongs to what the
    // first one did.
    m_Input.Drop({OperatorEvent::kStartStop, OperatorEvent::kEscape, OperatorEvent::kEnter});
}

int CTestGraph1::AskEndOfRun(int stringId, int helpTopic)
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
                  OperatorEvent::kEnter, OperatorEvent::kSampleKey, OperatorEvent::kRingPicked});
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
    m_strStartCaption = Text(Str::StartTest);
    m_strSamples.clear();
    m_strCruiseCaption = Text(Str::Cruise);
    m_bSampleEnabled = 0;
    m_bPauseEnabled = 0;
}
