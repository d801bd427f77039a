#include "testrun/COperatorInput.h"

#include <algorithm>
#include <chrono>

void COperatorInput::Push(OperatorEvent::Kind kind, int value, int detail)
{
    {
        const std::lock_guard guard(m_Lock);
        m_Events.push_back({kind, value, detail});
        ++m_nPushes;
    }
    m_Pushed.notify_all();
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

bool COperatorInput::TakeFirst(OperatorEvent::Kind a, OperatorEvent::Kind b, OperatorEvent *taken)
{
    return TakeFirstOf({a, b}, taken);
}

bool COperatorInput::TakeFirstOf(std::initializer_list<OperatorEvent::Kind> kinds, OperatorEvent *taken)
{
    const std::lock_guard guard(m_Lock);
    for (auto it = m_Events.begin(); it != m_Events.end(); ++it)
        if (std::find(kinds.begin(), kinds.end(), it->kind) != kinds.end()) {
            if (taken)
                *taken = *it;
            m_Events.erase(it);
            return true;
        }
    return false;
}

void COperatorInput::Drop(std::initializer_list<OperatorEvent::Kind> kinds)
{
    const std::lock_guard guard(m_Lock);
    std::erase_if(m_Events, [kinds](const OperatorEvent &e) {
        return std::find(kinds.begin(), kinds.end(), e.kind) != kinds.end();
    });
}

bool COperatorInput::TakeFront(OperatorEvent *taken)
{
    const std::lock_guard guard(m_Lock);
    if (m_Events.empty())
        return false;
    *taken = m_Events.front();
    m_Events.pop_front();
    return true;
}

void COperatorInput::Clear()
{
    const std::lock_guard guard(m_Lock);
    m_Events.clear();
}

bool COperatorInput::WaitForCommand(int ms)
{
    std::unique_lock guard(m_Lock);
    const unsigned pushes = m_nPushes;
    const bool woken = m_Pushed.wait_for(guard, std::chrono::milliseconds(std::max(ms, 0)),
                                         [this, pushes] { return m_bWake || m_nPushes != pushes; });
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
