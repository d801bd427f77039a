#pragma once
// The clock the test engine waits and times with. The program gives it the steady clock;
// tests give it a fake one.
#include <cstdint>

// Time as the engine sees it: a steady clock and the waits it makes.
class ITestClock {
public:
    virtual ~ITestClock() = default;
    virtual std::int64_t NowMs() = 0;
    virtual void Delay(int ms) = 0;
    // Cancelled, the delay under way ends at once and so does every one begun after it, until
    // delays are let run again (the engine's owner stops it). Any thread.
    virtual void CancelDelays(bool cancel) = 0;
};
