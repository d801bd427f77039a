#pragma once
// Whether the window's thread answers while another thread works (a report job's pages): the
// worker posts an event to this object, which lives on the window's thread, and waits without
// events until it is handled. Handled, the window's thread was free to handle its events
// meanwhile, however long either took. Asked on the window's thread itself (work that should
// have run beside it), the echo is counted as such instead of waited for in vain; after one
// echo missed no further one is waited for.
#include <atomic>
#include <functional>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include "tests/support/WaitFor.h"

class CWindowEcho : public QObject {
public:
    static constexpr QEvent::Type kEcho = QEvent::Type(QEvent::User + 27);

    // From the worker's thread: whether the window's thread handled an echo posted now.
    bool Ask(int limitMs = kGenerousWaitMs)
    {
        if (QThread::currentThread() == thread()) {
            ++m_nOnWindowThread;
            return false;
        }
        if (m_nMissed > 0)
            return false;
        const int before = m_nHandled;
        QCoreApplication::postEvent(this, new QEvent(kEcho));
        if (WaitWithoutEvents([&] { return m_nHandled > before; }, limitMs)) {
            ++m_nAnswered;
            return true;
        }
        ++m_nMissed;
        return false;
    }
    int Answered() const { return m_nAnswered; }
    int Missed() const { return m_nMissed; }
    // Asked on the window's thread.
    int OnWindowThread() const { return m_nOnWindowThread; }
    // On the window's thread, as an echo is handled (before the worker learns it): the echoes
    // handled before it.
    std::function<void(int)> m_OnEcho;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != kEcho)
            return QObject::event(event);
        if (m_OnEcho)
            m_OnEcho(m_nHandled);
        ++m_nHandled;
        return true;
    }

private:
    std::atomic<int> m_nHandled = 0;
    std::atomic<int> m_nAnswered = 0;
    std::atomic<int> m_nMissed = 0;
    std::atomic<int> m_nOnWindowThread = 0;
};
