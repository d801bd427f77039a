#include "common/CCommandGate.h"

#include <QMetaObject>

CCommandGate::CCommandGate(Surroundings surroundings) : m_Surroundings(std::move(surroundings)) {}

CCommandGate::~CCommandGate()
{
    ShowKept(false);
}

void CCommandGate::Run(Command command, QObject *owner)
{
    if (!command)
        return;
    if (m_Pending.empty() && !Waiting()) {
        command();
        return;
    }
    m_Pending.push_back({std::move(command), owner, owner != nullptr});
    ShowKept(true);
}

void CCommandGate::WaitEnded()
{
    // Never inside the step whose wait has just ended: from the event loop, once it has control.
    if (!m_Pending.empty())
        QMetaObject::invokeMethod(&m_Context, [this] { RunPending(); }, Qt::QueuedConnection);
}

void CCommandGate::RunPending()
{
    // A command that runs a window of its own runs the others after it ends.
    if (m_bRunning || m_Pending.empty())
        return;
    // A modal window's own loop (a question of the step that has just waited) is no place for
    // a command given before it: they run once it has closed.
    QPointer<QObject> context(&m_Context);
    if (m_Surroundings.heldBack && m_Surroundings.heldBack([this, context] {
            if (context)
                WaitEnded();
        }))
        return;
    m_bRunning = true;
    // A wait that has begun meanwhile tells its own end.
    while (!m_Pending.empty() && !Waiting()) {
        Entry entry = std::move(m_Pending.front());
        m_Pending.pop_front();
        if (m_Pending.empty())
            ShowKept(false); // the last one may open a window of its own
        if (entry.owned && !entry.owner)
            continue;
        entry.command();
    }
    m_bRunning = false;
}

void CCommandGate::ShowKept(bool kept)
{
    if (kept == m_bKeptShown)
        return;
    m_bKeptShown = kept;
    if (m_Surroundings.showKept)
        m_Surroundings.showKept(kept);
}
