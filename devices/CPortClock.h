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
    // poll() on the descriptors (the port's, and what may cut its wait short), waiting at
    // most ms (0: a look that does not wait).
    virtual int Poll(pollfd *fds, int count, int ms) = 0;
    virtual void SleepUntil(TimePoint until) = 0;

    // The steady clock and real waits, shared by every port of the program.
    static CPortClock &Steady();
};
