#pragma once
// A wait that its owner cuts short from another thread. The devices of the test engine share
// one: stopping the engine cancels it, and whatever exchange is under way ends at once instead
// of running out its time-out (a port, a socket and a sleep each wait on its descriptor beside
// their own), while every wait begun afterwards fails at once until it is resumed.
#include <atomic>

#include <poll.h>

namespace zv {

class CWaitCancel {
public:
    // What Poll returns when the wait was cut short.
    static constexpr int kCancelled = -2;

    CWaitCancel();
    ~CWaitCancel();
    CWaitCancel(const CWaitCancel &) = delete;
    CWaitCancel &operator=(const CWaitCancel &) = delete;

    // Any thread.
    void Cancel();
    void Resume();
    bool Cancelled() const { return m_bCancelled.load(std::memory_order_acquire); }
    // Readable while cancelled, to poll beside a descriptor of one's own (-1: none could be
    // made, and only the flag tells).
    int Fd() const { return m_nEventFd; }

    // poll() on port and, beside it, on cancel (null: a wait nobody cuts short): above 0 port
    // is ready (its revents set), 0 the time ran out, kCancelled, or -1 with errno.
    static int Poll(const CWaitCancel *cancel, pollfd &port, int ms);
    // Sleeps ms; false when cut short.
    static bool Sleep(const CWaitCancel *cancel, int ms);
    static bool Cancelled(const CWaitCancel *cancel) { return cancel && cancel->Cancelled(); }

private:
    std::atomic<bool> m_bCancelled{false};
    int m_nEventFd = -1; // readable while cancelled
};

} // namespace zv
