/*
 * Keeps the wait counts: each thread's own in thread-local storage, the process-wide ones in
 * relaxed atomics, which only count and order no other memory.
 */
#include "common/CThreadWaits.h"

#include <atomic>

namespace CThreadWaits {

namespace {
thread_local Counts t_Counts;
// How many waitless locks this thread holds now; NoteWaitlessLock calls must pair true with false,
// or this drifts and device waits are wrongly counted as under a lock.
thread_local int t_nWaitlessLocks = 0;
std::atomic<unsigned> g_nDeviceWaits{0};
std::atomic<unsigned> g_nDeviceWaitsUnderLock{0};
std::atomic<unsigned> g_nDeviceJobsRunOut{0};
} // namespace

Counts OnThisThread()
{
    // A copy, so waits begun afterwards leave the returned counts unchanged.
    return t_Counts;
}

unsigned DeviceWaits()
{
    return g_nDeviceWaits.load(std::memory_order_relaxed);
}

unsigned DeviceWaitsUnderLock()
{
    return g_nDeviceWaitsUnderLock.load(std::memory_order_relaxed);
}

unsigned DeviceJobsRunOut()
{
    return g_nDeviceJobsRunOut.load(std::memory_order_relaxed);
}

void NoteDeviceWait()
{
    ++t_Counts.deviceWaits;
    g_nDeviceWaits.fetch_add(1, std::memory_order_relaxed);
    if (t_nWaitlessLocks > 0)
        g_nDeviceWaitsUnderLock.fetch_add(1, std::memory_order_relaxed);
}

void NoteDeviceJobRunOut()
{
    g_nDeviceJobsRunOut.fetch_add(1, std::memory_order_relaxed);
}

void NotePumpedWait()
{
    ++t_Counts.pumpedWaits;
}

void NoteWaitlessLock(bool held)
{
    t_nWaitlessLocks += held ? 1 : -1;
}

} // namespace CThreadWaits
