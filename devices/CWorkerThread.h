#pragma once
// One long-lived thread that runs the tasks handed to it, one after another. A device
// object keeps one, so that a job of short device tasks (a reading every second during a
// test) does not start and end a thread per device each time.
//
// Every task ends on its own: each blocking call in it has a deadline. The destructor lets
// the queued tasks finish, then ends the thread.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class CWorkerThread {
public:
    CWorkerThread() = default;
    ~CWorkerThread();
    CWorkerThread(const CWorkerThread &) = delete;
    CWorkerThread &operator=(const CWorkerThread &) = delete;

    // Queues the task; the thread starts with the first one.
    void Post(std::function<void()> task);

private:
    void Loop();

    std::mutex m_Lock;
    std::condition_variable m_Wake;
    std::deque<std::function<void()>> m_Tasks; // guarded by m_Lock
    bool m_bStop = false;                      // guarded by m_Lock
    std::thread m_Thread;
};
