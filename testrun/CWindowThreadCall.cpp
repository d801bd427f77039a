#include "testrun/CWindowThreadCall.h"

#include <QMetaObject>
#include <QThread>

CWindowThreadCall::CWindowThreadCall() = default;

CWindowThreadCall::~CWindowThreadCall()
{
    Cancel();
}

bool CWindowThreadCall::Run(std::function<void()> work)
{
    if (QThread::currentThread() == m_Context.thread()) {
        work();
        return true;
    }
    struct Call {
        std::function<void()> work;
        unsigned generation = 0;
        bool done = false; // under Shared::lock
    };
    auto call = std::make_shared<Call>();
    call->work = std::move(work);
    std::shared_ptr<Shared> shared = m_Shared;
    {
        const std::lock_guard guard(shared->lock);
        if (shared->cancelled)
            return false;
        call->generation = shared->generation;
    }
    QMetaObject::invokeMethod(
        &m_Context,
        [call, shared] {
            {
                const std::lock_guard guard(shared->lock);
                if (shared->cancelled || shared->generation != call->generation)
                    return; // its caller has gone on without it
            }
            call->work();
            {
                const std::lock_guard guard(shared->lock);
                call->done = true;
            }
            shared->ended.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock guard(shared->lock);
    shared->ended.wait(guard, [&] { return call->done || shared->generation != call->generation; });
    return call->done;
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
