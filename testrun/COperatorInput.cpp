/*
 * Holds one mutex-guarded queue that the window pushes into and the engine drains, numbering each
 * command as it is pushed. Push also records the number of the latest idle-screen Start/Stop and
 * Cruise. It signals the condition variable after letting the lock go, and WaitForCommand wakes on
 * that signal or on the flag Wake sets.
 */
#include "testrun/COperatorInput.h"

#include <algorithm>
#include <chrono>

unsigned COperatorInput::Push(OperatorEvent command)
{
    {
        const std::lock_guard guard(m_Lock);
        // m_nPushes starts at 0 and is incremented first, so numbering starts at 1 and 0 is never
        // given.
        command.seq = ++m_nPushes;
        if (command.kind == OperatorEvent::kStartStop && !command.duringRun)
            m_nLastStart[0] = command.seq;
        else if (command.kind == OperatorEvent::kCruise && !command.duringRun)
            m_nLastStart[1] = command.seq;
        m_Events.push_back(command);
    }
    m_Pushed.notify_all();
    return command.seq;
}

bool COperatorInput::Empty() const
{
    const std::lock_guard guard(m_Lock);
    return m_Events.empty();
}

bool COperatorInput::Holds(OperatorEvent::Kind kind) const
{
    const std::lock_guard guard(m_Lock);
    return std::any_of(m_Events.begin(), m_Events.end(), [kind](const OperatorEvent &e) { return e.kind == kind; });
}

void COperatorInput::TakeAll(std::deque<OperatorEvent> &into)
{
    const std::lock_guard guard(m_Lock);
    into.insert(into.end(), m_Events.begin(), m_Events.end());
    m_Events.clear();
}

unsigned COperatorInput::Pushes() const
{
    const std::lock_guard guard(m_Lock);
    return m_nPushes;
}

unsigned COperatorInput::LastStart(OperatorEvent::Kind kind) const
{
    const std::lock_guard guard(m_Lock);
    if (kind == OperatorEvent::kStartStop)
        return m_nLastStart[0];
    return kind == OperatorEvent::kCruise ? m_nLastStart[1] : 0;
}

bool COperatorInput::WaitForCommand(int ms)
{
    std::unique_lock guard(m_Lock);
    // The count taken now means only a later push ends the wait, not one already queued; negative
    // ms is clamped to 0.
    const unsigned pushes = m_nPushes;
    const bool woken = m_Pushed.wait_for(guard, std::chrono::milliseconds(std::max(ms, 0)),
                                         [this, pushes] { return m_bWake || m_nPushes != pushes; });
    // Cleared whatever ended the wait, so one Wake ends only one wait.
    m_bWake = false;
    return woken;
}

void COperatorInput::Wake()
{
    {
        const std::lock_guard guard(m_Lock);
        m_bWake = true;
    }
    m_Pushed.notify_all();
}
