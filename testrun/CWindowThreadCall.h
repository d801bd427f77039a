#pragma once
// Work the engine's thread hands to the window's thread and waits for: its questions and
// prompts, the dialogs and the results it needs. The work runs where the windows live, from
// the window thread's event loop, while the calling thread waits; the window never waits for
// the engine. At shutdown Cancel() gives up the call under way and every later one: the caller
// gets no result and takes its safe answer, and work still running on the window's thread (a
// question left open) finishes on its own without the caller.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include <QObject>

class CWindowThreadCall {
public:
    // Built on the window's thread: work runs on the thread that built it.
    CWindowThreadCall();
    ~CWindowThreadCall();
    CWindowThreadCall(const CWindowThreadCall &) = delete;
    CWindowThreadCall &operator=(const CWindowThreadCall &) = delete;

    // Runs work on the window's thread and returns its result; nothing once cancelled. Called
    // on the window's thread itself, it runs work at once.
    template <class Result> std::optional<Result> Call(std::function<Result()> work)
    {
        auto result = std::make_shared<std::optional<Result>>();
        if (!Run([work = std::move(work), result] { *result = work(); }))
            return std::nullopt;
        return std::move(*result);
    }
    // The same for work without a result: false when it was given up. What work writes, it
    // owns: a call given up leaves it running without its caller.
    bool Run(std::function<void()> work);

    // Gives up the call under way and refuses new ones (their callers take their safe answer).
    void Cancel();
    // Takes calls again (a close that was given up).
    void Resume();
    bool Cancelled() const;
    // Calls handed over that the window's thread has not taken yet.
    std::size_t Waiting() const
    {
        const std::lock_guard guard(m_Shared->lock);
        return m_Shared->posted.size();
    }

private:
    struct PostedCall {
        std::function<void()> work;
        unsigned generation = 0;
        bool done = false; // under Shared::lock
    };
    struct Shared {
        mutable std::mutex lock; // everything here, and the done flag of each call
        std::condition_variable ended;
        bool cancelled = false;
        unsigned generation = 0; // a cancel ends every call posted before it
        // The calls handed over, taken by the window's thread in order. They cross in this
        // queue, under its lock: the event that wakes the window's thread carries nothing.
        std::deque<std::shared_ptr<PostedCall>> posted;
    };
    // Lives on the window's thread; an event posted to it runs the calls waiting.
    class Context : public QObject {
    public:
        explicit Context(std::shared_ptr<Shared> shared) : m_Shared(std::move(shared)) {}

    protected:
        void customEvent(QEvent *) override;

    private:
        std::shared_ptr<Shared> m_Shared;
    };
    std::shared_ptr<Shared> m_Shared = std::make_shared<Shared>();
    Context m_Context{m_Shared};
};
