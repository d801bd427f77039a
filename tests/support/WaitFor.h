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
// limit would only hide why. The owner that saw it (the test's script of answers, the answerer
// of its windows) forgets it as it goes.
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QThread>

constexpr int kGenerousWaitMs = 30000;

// The problems one owner (a script of answers, the answerer of a program's windows) has told
// the waits. Every wait ends on the problems of every list alive; an owner forgets only its own
// (with TakeUnexpected, or as it goes), so one cannot clear what another saw before a wait has
// reported it. Any thread may tell one.
class CWaitProblems {
public:
    CWaitProblems()
    {
        std::lock_guard lock(Lock());
        Lists().push_back(this);
    }
    ~CWaitProblems()
    {
        std::lock_guard lock(Lock());
        std::erase(Lists(), this);
    }
    CWaitProblems(const CWaitProblems &) = delete;
    CWaitProblems &operator=(const CWaitProblems &) = delete;

    void Tell(const QString &problem)
    {
        std::lock_guard lock(Lock());
        m_Problems << problem;
    }
    void Forget()
    {
        std::lock_guard lock(Lock());
        m_Problems.clear();
    }
    // Every problem told to a list alive, joined; empty when none was.
    static QString All()
    {
        std::lock_guard lock(Lock());
        QStringList all;
        for (const CWaitProblems *list : Lists())
            all << list->m_Problems;
        return all.join(QStringLiteral(" / "));
    }

private:
    static std::mutex &Lock()
    {
        static std::mutex lock;
        return lock;
    }
    static std::vector<CWaitProblems *> &Lists()
    {
        static std::vector<CWaitProblems *> lists; // guarded by Lock()
        return lists;
    }
    QStringList m_Problems; // guarded by Lock()
};

// How a wait ended; true when what it waited for came. A test of the waits themselves tells a
// wait ended by a problem from one that ran out of time by its end, never by the clock.
enum class WaitEnd { kHeld, kProblem, kLimit };

inline std::ostream &operator<<(std::ostream &out, WaitEnd end)
{
    return out << (end == WaitEnd::kHeld ? "held" : end == WaitEnd::kProblem ? "problem" : "limit");
}

struct WaitResult {
    WaitEnd end;
    operator bool() const { return end == WaitEnd::kHeld; } // read as a bool by most tests
};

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

// Held as soon as condition() holds; a problem once one has been told; the limit when
// condition() still does not hold after limitMs.
template <class Condition>
WaitResult WaitFor(Condition &&condition, int limitMs = kGenerousWaitMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (condition())
            return {WaitEnd::kHeld};
        if (const QString problems = CWaitProblems::All(); !problems.isEmpty()) {
            PrintProblemWait(clock.elapsed(), problems);
            return {WaitEnd::kProblem};
        }
        if (clock.elapsed() >= limitMs) {
            PrintGivenUpWait(limitMs);
            return {WaitEnd::kLimit};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The same on a thread that must run no events (the engine's, held by a test's hand while
// the window's thread goes on): it only sleeps between looks, and prints nothing, the screen
// being the window's thread's to read and the problem its waits' to tell.
template <class Condition>
WaitResult WaitWithoutEvents(Condition &&condition, int limitMs = kGenerousWaitMs)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        if (condition())
            return {WaitEnd::kHeld};
        if (!CWaitProblems::All().isEmpty())
            return {WaitEnd::kProblem};
        if (std::chrono::steady_clock::now() >= limit)
            return {WaitEnd::kLimit};
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
