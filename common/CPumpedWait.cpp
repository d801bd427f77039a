#include "common/CPumpedWait.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <QtGlobal>

#include "common/CThreadWaits.h"

namespace CPumpedWait {

namespace {
// When this thread last handled its window's events from a pumped wait: a run of short
// exchanges back to back (a second of readings) pumps as often as one long one does.
thread_local std::chrono::steady_clock::time_point t_LastPump;
thread_local bool t_bForbidden = false;
} // namespace

void ForbidOnThisThread()
{
    t_bForbidden = true;
}

bool ForbiddenOnThisThread()
{
    return t_bForbidden;
}

void Run(const std::function<void()> &work, const std::function<void()> &pump, int intervalMs)
{
    Q_ASSERT_X(!t_bForbidden, "CPumpedWait::Run", "a pumped wait on a thread that never handles the window's events");
    if (!pump) {
        work();
        return;
    }
    CThreadWaits::NotePumpedWait();
    const auto interval = std::chrono::milliseconds(intervalMs);
    const auto pumpNow = [&] {
        pump();
        t_LastPump = std::chrono::steady_clock::now();
    };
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
            if (ended.wait_for(guard, std::chrono::milliseconds(intervalMs), [&] { return done; }))
                break;
        }
        pumpNow();
    }
    thread.join();
    if (std::chrono::steady_clock::now() - t_LastPump >= interval)
        pumpNow();
}

} // namespace CPumpedWait
