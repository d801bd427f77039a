#pragma once
// Waiting for a condition instead of a fixed time: the event loop runs (timers, posted
// events, queued signals) until the condition holds or a generous limit has passed. A busy
// machine makes a test slower, never gives it another answer. The caller still checks the
// outcome with its own assertion, so a limit reached shows what was missing; a wait that gives
// up also prints what the screen showed then (the open question's text above all), which is
// gone by the time the assertion's own message is read.
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QThread>

constexpr int kGenerousWaitMs = 30000;

// What a wait that gave up prints of the screen; set by the test mains that show windows
// (tests/support/ScreenShown.h), and widened by a session that knows more of its screen.
inline std::function<QString()> g_WaitForScreen;

inline void PrintGivenUpWait(int limitMs)
{
    // The windows are the application thread's to read.
    QCoreApplication *app = QCoreApplication::instance();
    const bool windowThread = app && QThread::currentThread() == app->thread();
    const QString shown = g_WaitForScreen && windowThread ? g_WaitForScreen() : QString();
    std::fprintf(stderr, "A wait gave up after %d ms.%s%s\n", limitMs,
                 shown.isEmpty() ? "" : " On the screen: ", shown.toUtf8().constData());
}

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
        if (clock.elapsed() >= limitMs) {
            PrintGivenUpWait(limitMs);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The same on a thread that must run no events (the engine's, held by a test's hand while
// the window's thread goes on): it only sleeps between looks, and prints nothing of the
// screen, which is the window's thread's to read.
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
