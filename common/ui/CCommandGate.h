#pragma once
// The user's commands while the program waits for its devices beside the window: the window
// answers meanwhile, but a command never runs inside such a wait. One given then is kept and
// runs, in the order given, as soon as the wait has ended (and no modal window opened
// meanwhile is still up); the cursor shows that it waits. Nothing is refused or dropped,
// except a command whose window has gone before its turn came.
#include <deque>
#include <functional>

#include <QPointer>
#include <QTimer>

class CCommandGate {
public:
    using Command = std::function<void()>;

    // waiting: whether the devices are waited on now.
    explicit CCommandGate(std::function<bool()> waiting);
    ~CCommandGate();
    CCommandGate(const CCommandGate &) = delete;
    CCommandGate &operator=(const CCommandGate &) = delete;

    // Runs the command at once when nothing is waited on and nothing waits before it; else
    // keeps it. A command kept for owner is dropped when owner is destroyed first.
    void Run(Command command, QObject *owner = nullptr);
    bool Pending() const { return !m_Pending.empty(); }
    bool Waiting() const { return m_Waiting && m_Waiting(); }

private:
    struct Entry {
        Command command;
        QPointer<QObject> owner;
        bool owned = false;
    };
    void RunPending();
    void ShowWaiting(bool waiting);

    std::function<bool()> m_Waiting;
    std::deque<Entry> m_Pending;
    QTimer m_Retry;
    bool m_bRunning = false;
    bool m_bCursorShown = false;
};
