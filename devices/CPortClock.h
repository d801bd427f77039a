#pragma once
// The time a serial port waits by: when a read's time-out has passed, and the waits for the
// port to become ready. A port in the program reads the steady clock and waits in poll(); a
// test hands its port a clock of its own, under which time passes only as the test says.
#include <chrono>

#include <poll.h>

class CPortClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~CPortClock() = default;
    virtual TimePoint Now() = 0;
    // poll() on one descriptor, waiting at most ms (0: a look that does not wait).
    virtual int Poll(pollfd &port, int ms) = 0;
    virtual void SleepUntil(TimePoint until) = 0;

    // The steady clock and real waits, shared by every port of the program.
    static CPortClock &Steady();
};

// A point in time that a blocking call of the port checks as it goes.
class CPortDeadline {
public:
    CPortDeadline(CPortClock &clock, int ms) : m_Clock(clock), m_End(clock.Now() + std::chrono::milliseconds(ms)) {}
    bool Expired() const { return m_Clock.Now() >= m_End; }
    int RemainingMs() const
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_End - m_Clock.Now()).count();
        return left > 0 ? static_cast<int>(left) : 0;
    }

private:
    CPortClock &m_Clock;
    CPortClock::TimePoint m_End;
};
