/*
 * Runs posted tasks in order on one thread, which Post starts with the first task. The destructor
 * sets m_bStop and joins. Loop leaves only when the queue is empty, so tasks already queued still
 * run first.
 */
#include "devices/CWorkerThread.h"

#include <pthread.h>

CWorkerThread::~CWorkerThread()
{
    {
        std::lock_guard guard(m_Lock);
        m_bStop = true;
    }
    m_Wake.notify_one();
    if (m_Thread.joinable())
        m_Thread.join();
}

void CWorkerThread::Post(std::function<void()> task)
{
    {
        std::lock_guard guard(m_Lock);
        m_Tasks.push_back(std::move(task));
        if (!m_Thread.joinable())
            m_Thread = std::thread([this] { Loop(); });
    }
    m_Wake.notify_one();
}

void CWorkerThread::Loop()
{
    pthread_setname_np(pthread_self(), "zv-device");
    std::unique_lock guard(m_Lock);
    for (;;) {
        m_Wake.wait(guard, [this] { return m_bStop || !m_Tasks.empty(); });
        if (m_Tasks.empty())
            return; // stopped, nothing left to do
        std::function<void()> task = std::move(m_Tasks.front());
        m_Tasks.pop_front();
        // The lock is released while the task runs, so Post can queue more work in the meantime.
        guard.unlock();
        task();
        task = nullptr; // what the task holds goes before the next wait
        guard.lock();
    }
}
