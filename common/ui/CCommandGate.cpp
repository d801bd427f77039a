#include "common/ui/CCommandGate.h"

#include <QApplication>

namespace {
// How often a kept command looks whether its turn has come: well below what a user notices.
constexpr int kRetryMs = 5;
} // namespace

CCommandGate::CCommandGate(std::function<bool()> waiting) : m_Waiting(std::move(waiting))
{
    m_Retry.setInterval(kRetryMs);
    QObject::connect(&m_Retry, &QTimer::timeout, [this] { RunPending(); });
}

CCommandGate::~CCommandGate()
{
    ShowWaiting(false);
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
    ShowWaiting(true);
    m_Retry.start();
}

void CCommandGate::RunPending()
{
    // A modal window's own loop (a question of the step that has just waited) is no place for
    // a command given before it; a command that runs one runs the others after it ends.
    if (m_bRunning || QApplication::activeModalWidget())
        return;
    m_bRunning = true;
    while (!m_Pending.empty() && !Waiting()) {
        Entry entry = std::move(m_Pending.front());
        m_Pending.pop_front();
        if (m_Pending.empty()) {
            m_Retry.stop();
            ShowWaiting(false); // the last one may open a window of its own
        }
        if (entry.owned && !entry.owner)
            continue;
        entry.command();
    }
    m_bRunning = false;
}

void CCommandGate::ShowWaiting(bool waiting)
{
    if (waiting == m_bCursorShown || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    m_bCursorShown = waiting;
    if (waiting)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}
