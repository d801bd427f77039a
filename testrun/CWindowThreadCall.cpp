/*
 * Runs work from another thread on the thread that built the object while the caller waits. Run
 * queues a PostedCall under the shared lock, posts an empty event to the Context and waits;
 * customEvent drains the queue there, running each call outside the lock and marking it done.
 * Cancel raises the generation, which ends every earlier call's wait with false; Resume only lifts
 * the refusal.
 */
#include "testrun/CWindowThreadCall.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

CWindowThreadCall::CWindowThreadCall() = default;

CWindowThreadCall::~CWindowThreadCall()
{
    Cancel();
}

bool CWindowThreadCall::Run(std::function<void()> work)
{
    // Posting here would wait on the very thread that has to take the call, so the work runs
    // inline.
    if (QThread::currentThread() == m_Context.thread()) {
        work();
        return true;
    }
    auto call = std::make_shared<PostedCall>();
    call->work = std::move(work);
    std::shared_ptr<Shared> shared = m_Shared;
    {
        const std::lock_guard guard(shared->lock);
        if (shared->cancelled)
            return false;
        call->generation = shared->generation;
        shared->posted.push_back(call);
    }
    QCoreApplication::postEvent(&m_Context, new QEvent(QEvent::User));
    std::unique_lock guard(shared->lock);
    // A Cancel that raises the generation past the call's stamp ends this wait with done still
    // false.
    shared->ended.wait(guard, [&] { return call->done || shared->generation != call->generation; });
    return call->done;
}

void CWindowThreadCall::Context::customEvent(QEvent *)
{
    for (;;) {
        std::shared_ptr<PostedCall> call;
        {
            const std::lock_guard guard(m_Shared->lock);
            if (m_Shared->posted.empty())
                return;
            call = std::move(m_Shared->posted.front());
            m_Shared->posted.pop_front();
            if (m_Shared->cancelled || m_Shared->generation != call->generation)
                continue; // its caller has gone on without it
        }
        call->work();
        {
            const std::lock_guard guard(m_Shared->lock);
            call->done = true;
        }
        m_Shared->ended.notify_all();
    }
}

void CWindowThreadCall::Cancel()
{
    {
        const std::lock_guard guard(m_Shared->lock);
        m_Shared->cancelled = true;
        ++m_Shared->generation;
    }
    m_Shared->ended.notify_all();
}

void CWindowThreadCall::Resume()
{
    const std::lock_guard guard(m_Shared->lock);
    m_Shared->cancelled = false;
}

bool CWindowThreadCall::Cancelled() const
{
    const std::lock_guard guard(m_Shared->lock);
    return m_Shared->cancelled;
}
