#pragma once
// The test engine's own thread. Every 10 ms, and at once when the window sends a command, it
// makes one pass of the engine (CTestGraph1::EnginePass) with the run's lock held; the engine
// lets the lock go across each of its waits. The run's questions go to the window's thread
// through the prompts made here, while the engine waits for the answer. It owns the gauges:
// nothing else exchanges with them while it runs, except the view's work the engine hands them
// to (CTestGraph1::RunWithDevices).
//
// Stop() ends it: the open question is given up (its safe answer), the exchange with the
// devices under way and the engine's delay are cut short and every later one fails at once, and
// the thread is joined. It is never left running: Stop returns only once it has ended, and the
// objects it uses may go then.
#include <atomic>
#include <thread>

#include "testrun/CPromptsOnWindowThread.h"
#include "testrun/CWindowThreadCall.h"

class CTestGraph1;

class CTestEngineThread {
public:
    // Built on the window's thread: the questions are asked there through windowPrompts.
    CTestEngineThread(CTestGraph1 &engine, ITestPrompts &windowPrompts);
    ~CTestEngineThread();
    // The thread's name, as the system lists it.
    static constexpr const char *kThreadName = "zv-engine";
    CTestEngineThread(const CTestEngineThread &) = delete;
    CTestEngineThread &operator=(const CTestEngineThread &) = delete;

    // The prompts the engine is to ask through (its seam).
    ITestPrompts &Prompts() { return m_Prompts; }
    // Runs work on the window's thread while the caller waits (a question of the devices).
    CWindowThreadCall &WindowCall() { return m_Call; }

    // Starts the thread, unless it runs: there is never more than one on the engine.
    void Start();
    bool Running() const { return m_Thread.joinable(); }
    // How long the thread waits for a command between passes (a view tick by default). Set
    // before Start: a headless run on a fake clock has nothing to wait for.
    void SetPassPeriod(int ms) { m_nPassPeriodMs = ms; }
    // The passes made and published so far. A command pushed while this reads n has been taken,
    // and the run of the pass that took it published, once it reads n + 2.
    unsigned Passes() const { return m_nPasses.load(std::memory_order_acquire); }
    // Ends the thread and joins it; the devices and the clock wait again afterwards (they are
    // the caller's until the next Start). Nothing when it does not run.
    void Stop();

private:
    void Run();

    CTestGraph1 &m_Engine;
    CWindowThreadCall m_Call;
    CPromptsOnWindowThread m_Prompts;
    std::thread m_Thread;
    std::atomic<bool> m_bQuit{false};
    int m_nPassPeriodMs;
    std::atomic<unsigned> m_nPasses{0};
};
