/*
 * Forwards each ITestPrompts call to the window's object through OnWindow. OnWindow lets go of the
 * run's lock, runs the call on the window's thread, and waits for it to finish. Calls with a
 * result pass a safe answer that is returned when the call yields none. Results come back as
 * values built inside the lambda. Out-parameters are written on the engine's thread only after the
 * call returns.
 */
#include "testrun/CPromptsOnWindowThread.h"

#include <utility>

zv::MessageAnswer CPromptsOnWindowThread::AskMessage(const zv::MessageRequest &request)
{
    zv::MessageAnswer safe;
    // OK for the OK and end-test button sets, No for any other set.
    safe.result = request.buttonSet == zv::kButtonSetOk || request.buttonSet == zv::kButtonSetEndTest ? zv::kIdOk
                                                                                                     : zv::kIdNo;
    return OnWindow<zv::MessageAnswer>([&w = m_Window, request] { return w.AskMessage(request); }, safe);
}

int CPromptsOnWindowThread::PauseDialog(int stringId, const QString &text, zv::HelpTopic helpTopic, bool test)
{
    // The fixed value 12 is the answer when the call is given up.
    return OnWindow<int>([&w = m_Window, stringId, text, helpTopic, test] {
        return w.PauseDialog(stringId, text, helpTopic, test);
    }, 12);
}

int CPromptsOnWindowThread::ChangeRingDialog(int ring, const QString &continueCaption, const QString &endCaption,
                                             zv::HelpTopic helpTopic)
{
    return OnWindow<int>([&w = m_Window, ring, continueCaption, endCaption, helpTopic] {
        return w.ChangeRingDialog(ring, continueCaption, endCaption, helpTopic);
    }, 0);
}

int CPromptsOnWindowThread::RingTypeDialog(QChar fanCode, bool cruise, int *ring)
{
    // The ring is captured by value and the window writes into that copy; the pair brings back
    // both results. When the call is given up, the answer is 6 and the ring stays as passed.
    const auto answer = OnWindow<std::pair<int, int>>([&w = m_Window, fanCode, cruise, fitted = *ring]() mutable {
        const int r = w.RingTypeDialog(fanCode, cruise, &fitted);
        return std::make_pair(r, fitted);
    }, {6, *ring});
    *ring = answer.second;
    return answer.first;
}

bool CPromptsOnWindowThread::CruiseDialog(double highPressureLimit, double *target, bool *zeroFlowFirst)
{
    struct Cruise {
        bool ok = false;
        double target = 0.0;
        bool zeroFlowFirst = false;
    };
    const Cruise answer = OnWindow<Cruise>([&w = m_Window, highPressureLimit] {
        Cruise c;
        c.ok = w.CruiseDialog(highPressureLimit, &c.target, &c.zeroFlowFirst);
        return c;
    }, {});
    // A given-up call yields a default Cruise with ok false, which leaves target and zeroFlowFirst
    // untouched.
    if (answer.ok) {
        *target = answer.target;
        *zeroFlowFirst = answer.zeroFlowFirst;
    }
    return answer.ok;
}

void CPromptsOnWindowThread::ShowTimedMessage(int stringId, const QString &text, int ms)
{
    // Calls without a result simply return when given up.
    OnWindow([&w = m_Window, stringId, text, ms] { w.ShowTimedMessage(stringId, text, ms); });
}

bool CPromptsOnWindowThread::CheckPreparationFields()
{
    return OnWindow<bool>([&w = m_Window] { return w.CheckPreparationFields(); }, false);
}

bool CPromptsOnWindowThread::CheckEquipmentComplete()
{
    return OnWindow<bool>([&w = m_Window] { return w.CheckEquipmentComplete(); }, false);
}

void CPromptsOnWindowThread::CheckAllCalibrations(int t, int s)
{
    OnWindow([&w = m_Window, t, s] { w.CheckAllCalibrations(t, s); });
}

void CPromptsOnWindowThread::CheckAdjustedPressureLimit(double meanDeltaP)
{
    OnWindow([&w = m_Window, meanDeltaP] { w.CheckAdjustedPressureLimit(meanDeltaP); });
}

void CPromptsOnWindowThread::RecalculateResults(int t)
{
    OnWindow([&w = m_Window, t] { w.RecalculateResults(t); });
}

void CPromptsOnWindowThread::SetVersionLabel()
{
    OnWindow([&w = m_Window] { w.SetVersionLabel(); });
}

void CPromptsOnWindowThread::SwitchZonalTestingOff()
{
    OnWindow([&w = m_Window] { w.SwitchZonalTestingOff(); });
}

void CPromptsOnWindowThread::RecheckDeviations()
{
    OnWindow([&w = m_Window] { w.RecheckDeviations(); });
}

bool CPromptsOnWindowThread::ShowEnvironmentDialog()
{
    return OnWindow<bool>([&w = m_Window] { return w.ShowEnvironmentDialog(); }, false);
}

void CPromptsOnWindowThread::RunWithDevices(const std::function<void()> &work)
{
    // work is captured by value, so the lambda holds its own copy while waiting to run on the
    // window's thread.
    OnWindow([&w = m_Window, work] { w.RunWithDevices(work); });
}
