/*
 * Cancels waits through an atomic flag paired with a non-blocking eventfd. Cancel sets the flag
 * and bumps the counter so the descriptor turns readable, and Resume drains it and clears the
 * flag. Poll and Sleep wait on the descriptor beside their own and check the flag before and
 * after.
 */
#include "platform/CWaitCancel.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <thread>

#include <sys/eventfd.h>
#include <unistd.h>

#include "platform/CDeadline.h"

namespace zv {

CWaitCancel::CWaitCancel() : m_nEventFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

CWaitCancel::~CWaitCancel()
{
    if (m_nEventFd >= 0)
        ::close(m_nEventFd);
}

void CWaitCancel::Cancel()
{
    // The flag is set before the descriptor is signalled, so a waiter woken by the descriptor
    // already sees it set.
    m_bCancelled.store(true, std::memory_order_release);
    const std::uint64_t one = 1;
    if (m_nEventFd >= 0)
        (void)!::write(m_nEventFd, &one, sizeof one);
}

void CWaitCancel::Resume()
{
    // A single read zeroes the eventfd counter whatever Cancel added to it; when the counter is
    // already zero the non-blocking read just fails.
    std::uint64_t count = 0;
    if (m_nEventFd >= 0)
        (void)!::read(m_nEventFd, &count, sizeof count);
    m_bCancelled.store(false, std::memory_order_release);
}

int CWaitCancel::Poll(const CWaitCancel *cancel, pollfd &port, int ms)
{
    if (!cancel)
        return ::poll(&port, 1, ms);
    if (cancel->Cancelled())
        return kCancelled;
    // Without its descriptor the wait still ends: in short steps, looking at the flag.
    const bool watched = cancel->m_nEventFd >= 0;
    pollfd fds[2] = {port, {cancel->m_nEventFd, POLLIN, 0}};
    const int rc = ::poll(fds, watched ? 2 : 1, watched || ms < 0 ? ms : std::min(ms, 20));
    if (cancel->Cancelled())
        return kCancelled;
    port.revents = fds[0].revents;
    return rc > 0 ? (port.revents != 0 ? 1 : 0) : rc;
}

bool CWaitCancel::Sleep(const CWaitCancel *cancel, int ms)
{
    if (ms <= 0)
        return !Cancelled(cancel);
    if (!cancel) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return true;
    }
    const CDeadline deadline(ms);
    // poll may end early, so each round re-checks the flag and the time left.
    while (!cancel->Cancelled() && !deadline.Expired()) {
        if (cancel->m_nEventFd < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(deadline.RemainingMs(), 20)));
            continue;
        }
        pollfd p{cancel->m_nEventFd, POLLIN, 0};
        (void)::poll(&p, 1, deadline.RemainingMs());
    }
    return !cancel->Cancelled();
}

} // namespace zv
