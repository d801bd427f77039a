#pragma once
// Waiting for a condition instead of a fixed time: the event loop runs (timers, posted
// events, queued signals) until the condition holds or a generous limit has passed. A busy
// machine makes a test slower, never gives it another answer. The caller still checks the
// outcome with its own assertion, so a limit reached shows what was missing; a wait that gives
// up also prints what the screen showed then (the open question's text above all), which is
// gone by the time the assertion's own message is read.
//
// A problem told to the waits (a question nobody scripted, a window no rule of the test knew,
// such as the "Communication lost." that ends a run) ends every wait from then on at once, as
// a failure that prints it: what the test waits for can no longer come, and waiting out the
// limit would only hide why. The test that set up the script or the rules forgets it at its end.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QThread>

constexpr int kGenerousWaitMs = 30000;

// The problems told to the waits of a test; any thread may tell one.
class CWaitProblems {
public:
    static void Tell(const QString &problem)
    {
        std::lock_guard lock(Lock());
        List() << problem;
        Told().store(true, std::memory_order_release);
    }
    // Every problem told, joined; empty when none was.
    static QString All()
    {
        if (!Told().load(std::memory_order_acquire))
            return {};
        std::lock_guard lock(Lock());
        return List().join(QStringLiteral(" / "));
    }
    static void Forget()
    {
        std::lock_guard lock(Lock());
        List().clear();
        Told().store(false, std::memory_order_release);
    }

private:
    static std::mutex &Lock()
    {
        static std::mutex lock;
        return lock;
    }
    static QStringList &List()
    {
        static QStringList list; // guarded by Lock()
        return list;
    }
    static std::atomic<bool> &Told()
    {
        static std::atomic<bool> told{false};
        return told;
    }
};

// How the last wait of this thread ended: a test of the waits themselves tells a wait ended by
// a problem from one that ran out of time by this, never by the clock.
enum class WaitEnd { kHeld, kProblem, kLimit };
inline thread_local WaitEnd t_LastWaitEnd = WaitEnd::kHeld;
inline WaitEnd LastWaitEnd()
{
    return t_LastWaitEnd;
}

// What a wait that gave up prints of the screen; set by the test mains that show windows
// (tests/support/ScreenShown.h), and widened by a session that knows more of its screen.
inline std::function<QString()> g_WaitForScreen;

inline QString WaitScreenShown()
{
    // The windows are the application thread's to read.
    QCoreApplication *app = QCoreApplication::instance();
    const bool windowThread = app && QThread::currentThread() == app->thread();
    return g_WaitForScreen && windowThread ? g_WaitForScreen() : QString();
}

inline void PrintGivenUpWait(int limitMs)
{
    const QString shown = WaitScreenShown();
    std::fprintf(stderr, "A wait gave up after %d ms.%s%s\n", limitMs,
                 shown.isEmpty() ? "" : " On the screen: ", shown.toUtf8().constData());
}

inline void PrintProblemWait(qint64 afterMs, const QString &problems)
{
    const QString shown = WaitScreenShown();
    std::fprintf(stderr, "A wait ended after %lld ms on a problem no wait can outlive: %s.%s%s\n",
                 static_cast<long long>(afterMs), problems.toUtf8().constData(),
                 shown.isEmpty() ? "" : " On the screen: ", shown.toUtf8().constData());
}

// True as soon as condition() holds; false when it still does not after limitMs, or once a
// problem has been told.
template <class Condition>
bool WaitFor(Condition &&condition, int limitMs = kGenerousWaitMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (condition()) {
            t_LastWaitEnd = WaitEnd::kHeld;
            return true;
        }
        if (const QString problems = CWaitProblems::All(); !problems.isEmpty()) {
            t_LastWaitEnd = WaitEnd::kProblem;
            PrintProblemWait(clock.elapsed(), problems);
            return false;
        }
        if (clock.elapsed() >= limitMs) {
            t_LastWaitEnd = WaitEnd::kLimit;
            PrintGivenUpWait(limitMs);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The same on a thread that must run no events (the engine's, held by a test's hand while
// the window's thread goes on): it only sleeps between looks, and prints nothing, the screen
// being the window's thread's to read and the problem its waits' to tell.
template <class Condition>
bool WaitWithoutEvents(Condition &&condition, int limitMs = kGenerousWaitMs)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        if (condition()) {
            t_LastWaitEnd = WaitEnd::kHeld;
            return true;
        }
        if (!CWaitProblems::All().isEmpty()) {
            t_LastWaitEnd = WaitEnd::kProblem;
            return false;
        }
        if (std::chrono::steady_clock::now() >= limit) {
            t_LastWaitEnd = WaitEnd::kLimit;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
