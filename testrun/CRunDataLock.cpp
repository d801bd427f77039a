/*
 * Counts nested holds per owning thread; only the outermost Unlock runs m_Publish and frees the
 * mutex, while ReleaseAll and Retake drop and then restore a whole depth across a wait.
 */
#include "testrun/CRunDataLock.h"

#include "common/CThreadWaits.h"

void CRunDataLock::Lock()
{
    if (HeldHere()) {
        ++m_nDepth;
        return;
    }
    m_Mutex.lock();
    CThreadWaits::NoteWaitlessLock(true);
    m_Owner.store(std::this_thread::get_id(), std::memory_order_release);
    m_nDepth = 1;
}

void CRunDataLock::Unlock()
{
    if (m_nDepth > 1) {
        --m_nDepth;
        return;
    }
    if (m_Publish)
        m_Publish();
    m_nDepth = 0;
    m_Owner.store(std::thread::id(), std::memory_order_release);
    CThreadWaits::NoteWaitlessLock(false);
    m_Mutex.unlock();
}

int CRunDataLock::ReleaseAll()
{
    if (!HeldHere())
        return 0;
    const int depth = m_nDepth;
    // Forcing depth 1 makes Unlock take its last-release path; a held depth of 3 is returned, and
    // Retake later restores it.
    m_nDepth = 1;
    Unlock();
    return depth;
}

void CRunDataLock::Retake(int depth)
{
    if (depth <= 0)
        return;
    Lock();
    m_nDepth = depth;
}
