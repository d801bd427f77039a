/*
 * Runs the work on a second thread and pumps the caller's events each time an interval passes
 * without the work ending.
 */
#include "devices/CPumpedWait.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace CPumpedWait {

void Run(const std::function<void()> &work, const std::function<void()> &pump, int intervalMs)
{
    if (!pump) {
        work();
        return;
    }
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::thread thread([&] {
        work();
        std::lock_guard guard(lock);
        done = true;
        ended.notify_all();
    });
    for (;;) {
        {
            std::unique_lock guard(lock);
            // The predicate also catches work that ended before the wait began. The join keeps the
            // captured locals alive until the thread is done.
            if (ended.wait_for(guard, std::chrono::milliseconds(intervalMs), [&] { return done; }))
                break;
        }
        pump();
    }
    thread.join();
}

} // namespace CPumpedWait
