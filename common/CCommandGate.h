#pragma once
// The user's commands while the program waits for its devices beside the window: the window
// answers meanwhile, but a command never runs inside such a wait. One given then is kept and
// runs, in the order given, once the owner of the wait has told the gate that the wait has
// ended and the event loop has control again (and no window that holds the commands back, such
// as a question of the step that waited, is still up). Nothing is refused or dropped, except a
// command whose window has gone before its turn came.
#include <deque>
#include <functional>

#include <QObject>
#include <QPointer>

class CCommandGate {
public:
    using Command = std::function<void()>;
    // What the gate needs of the windows around it.
    struct Surroundings {
        // Whether the devices are waited on now.
        std::function<bool()> waiting;
        // Whether a window holds the kept commands back now (a modal window); if it does, it
        // calls release once it has closed.
        std::function<bool(const std::function<void()> &release)> heldBack;
        // Told true when a first command is kept, false when none is kept any more.
        std::function<void(bool kept)> showKept;
    };

    explicit CCommandGate(Surroundings surroundings);
    ~CCommandGate();
    CCommandGate(const CCommandGate &) = delete;
    CCommandGate &operator=(const CCommandGate &) = delete;

    // Runs the command at once when nothing is waited on and nothing waits before it; else
    // keeps it. A command kept for owner is dropped when owner is destroyed first.
    void Run(Command command, QObject *owner = nullptr);
    // The wait has ended: the kept commands run as soon as the event loop has control.
    void WaitEnded();
    bool Pending() const { return !m_Pending.empty(); }
    bool Waiting() const { return m_Surroundings.waiting && m_Surroundings.waiting(); }

private:
    struct Entry {
        Command command;
        QPointer<QObject> owner;
        bool owned = false;
    };
    void RunPending();
    void ShowKept(bool kept);

    Surroundings m_Surroundings;
    std::deque<Entry> m_Pending;
    QObject m_Context; // the release posted to the event loop goes with the gate
    bool m_bRunning = false;
    bool m_bKeptShown = false;
};
