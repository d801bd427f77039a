#pragma once
// The lock of a run's data: the test data of both directions, the run state and the live
// values of the test screen, shared by the engine's thread and the window's. The engine holds
// it while it works and lets it go across every wait (a gauge's reply, a delay, a question,
// the wait for its next tick); the window's thread holds it for the short moments it reads or
// changes them. A thread may take it again while it holds it (the window's handlers nest).
// When a thread lets it go for the last time, the run is published first (see m_Publish).
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

class CRunDataLock {
public:
    void Lock();
    void Unlock();
    bool HeldHere() const { return m_Owner.load(std::memory_order_acquire) == std::this_thread::get_id(); }

    // Lets the lock go for the length of a wait when this thread holds it, and takes it back
    // after; a thread that does not hold it just waits.
    template <class Wait> decltype(auto) Released(Wait &&wait)
    {
        const int depth = ReleaseAll();
        struct Retake {
            CRunDataLock &lock;
            int depth;
            ~Retake() { lock.Retake(depth); }
        } retake{*this, depth};
        return wait();
    }

    // Called with the lock held, just before a thread lets it go for the last time.
    std::function<void()> m_Publish;

    class Guard {
    public:
        explicit Guard(CRunDataLock &lock) : m_Lock(lock) { m_Lock.Lock(); }
        ~Guard() { m_Lock.Unlock(); }
        Guard(const Guard &) = delete;
        Guard &operator=(const Guard &) = delete;

    private:
        CRunDataLock &m_Lock;
    };

private:
    // Lets go of every level this thread holds; the depth it held (0: it held none).
    int ReleaseAll();
    void Retake(int depth);

    std::mutex m_Mutex;
    std::atomic<std::thread::id> m_Owner{};
    int m_nDepth = 0; // only the owner reads or writes it
};
