// What the engine's thread and the window's share: the queue of the operator's commands, the
// lock of the run's data, and the work the engine hands to the window's thread and waits for.
// Run under ThreadSanitizer too.
#include <atomic>
#include <chrono>
#include <deque>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "testrun/COperatorInput.h"
#include "testrun/CRunDataLock.h"
#include "testrun/CWindowThreadCall.h"
#include "tests/support/WaitFor.h"

// Two windows' worth of presses pushed from two threads while the engine takes the queue whole
// at each look: every press is taken once, each thread's in the order it gave them, and the
// numbers the queue gives them run on without a gap.
TEST(EngineThreading, EveryCommandIsTakenOnceInTheOrderGiven)
{
    COperatorInput input;
    constexpr int kEach = 2000;
    auto push = [&](OperatorEvent::Kind kind) {
        for (int i = 0; i < kEach; ++i)
            input.Push({kind, i});
    };
    std::thread pauses(push, OperatorEvent::kPause);
    std::thread samples(push, OperatorEvent::kSample);
    std::vector<int> next(2, 0);
    unsigned lastSeq = 0;
    bool inOrder = true;
    std::deque<OperatorEvent> taken;
    while (taken.size() < std::size_t{2 * kEach}) {
        const std::size_t before = taken.size();
        input.TakeAll(taken);
        if (taken.size() == before)
            input.WaitForCommand(5);
    }
    for (const OperatorEvent &e : taken) {
        int &expected = next[e.kind == OperatorEvent::kPause ? 0 : 1];
        inOrder = inOrder && e.value == expected && e.seq == lastSeq + 1;
        lastSeq = e.seq;
        ++expected;
    }
    pauses.join();
    samples.join();
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(next, (std::vector<int>{kEach, kEach}));
    EXPECT_TRUE(input.Empty());
    // A wake-up ends a wait at once, with nothing queued.
    const auto before = std::chrono::steady_clock::now();
    std::thread waker([&] { input.Wake(); });
    EXPECT_TRUE(input.WaitForCommand(20000));
    waker.join();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
}

// The engine lets the run's lock go across a wait, at whatever depth it holds it, and the
// window takes it meanwhile; the run is published once each time a thread lets it go.
TEST(EngineThreading, TheRunLockIsLetGoAcrossAWaitAndPublishedOnRelease)
{
    CRunDataLock lock;
    int publishes = 0; // under the lock
    int data = 0;      // under the lock
    lock.m_Publish = [&] { ++publishes; };
    std::atomic<bool> waiting{false};
    std::atomic<bool> windowDone{false};
    std::thread engine([&] {
        const CRunDataLock::Guard outer(lock);
        const CRunDataLock::Guard inner(lock);
        data = 1;
        lock.Released([&] {
            waiting = true;
            while (!windowDone)
                std::this_thread::yield();
        });
        EXPECT_TRUE(lock.HeldHere());
        EXPECT_EQ(data, 2); // what the window wrote meanwhile
        data = 3;
    });
    while (!waiting)
        std::this_thread::yield();
    {
        const CRunDataLock::Guard window(lock);
        EXPECT_EQ(data, 1);
        data = 2;
    }
    windowDone = true;
    engine.join();
    const CRunDataLock::Guard window(lock);
    EXPECT_EQ(data, 3);
    // The engine before its wait, the window, the engine at its end.
    EXPECT_EQ(publishes, 3);
}

// Work handed to the window's thread runs there, from its event loop, and its result comes
// back; a cancel frees the waiting caller at once and its work never runs afterwards, not
// even once calls are taken again.
TEST(EngineThreading, WorkForTheWindowRunsOnItsThreadAndACancelFreesTheCaller)
{
    CWindowThreadCall call;
    const std::thread::id window = std::this_thread::get_id();
    {
        SCOPED_TRACE("answered");
        std::optional<int> answer;
        std::atomic<bool> done{false};
        std::thread engine([&] {
            answer = call.Call<int>([window] { return std::this_thread::get_id() == window ? 7 : -1; });
            done = true;
        });
        ASSERT_TRUE(WaitFor([&] { return done.load(); }));
        engine.join();
        EXPECT_EQ(answer, 7);
    }
    {
        SCOPED_TRACE("given up at shutdown");
        auto ran = std::make_shared<std::atomic<bool>>(false);
        std::optional<int> answer = 0;
        std::atomic<bool> done{false};
        std::thread engine([&] {
            answer = call.Call<int>([ran] {
                *ran = true;
                return 1;
            });
            done = true;
        });
        // The window is busy elsewhere (no event loop runs) when the program closes: the call
        // waits, handed over.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGenerousWaitMs);
        while (call.Waiting() == 0 && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
        EXPECT_EQ(call.Waiting(), 1u);
        call.Cancel();
        engine.join();
        EXPECT_TRUE(done);
        EXPECT_FALSE(answer.has_value());
        std::thread later([&] { answer = call.Call<int>([] { return 1; }); });
        later.join();
        EXPECT_FALSE(answer.has_value()) << "a call after the cancel";
        call.Resume();
        QCoreApplication::processEvents();
        EXPECT_FALSE(*ran) << "the given-up work ran after all";
    }
    // Called on the window's thread itself, it runs at once.
    EXPECT_EQ(call.Call<int>([] { return 3; }), 3);
}
