#pragma once
// Waiting for a condition instead of a fixed time: the event loop runs (timers, posted
// events, queued signals) until the condition holds or a generous limit has passed. A busy
// machine makes a test slower, never gives it another answer. The caller still checks the
// outcome with its own assertion, so a limit reached shows what was missing.
#include <chrono>
#include <thread>

#include <QCoreApplication>
#include <QElapsedTimer>

constexpr int kGenerousWaitMs = 30000;

// True as soon as condition() holds; false when it still does not after limitMs.
template <class Condition>
bool WaitFor(Condition &&condition, int limitMs = kGenerousWaitMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (condition())
            return true;
        if (clock.elapsed() >= limitMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The same on a thread that must run no events (the engine's, held by a test's hand while
// the window's thread goes on): it only sleeps between looks.
template <class Condition>
bool WaitWithoutEvents(Condition &&condition, int limitMs = kGenerousWaitMs)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
