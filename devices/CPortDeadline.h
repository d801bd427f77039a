#pragma once
// A time-out of a serial port, measured on the port's clock.
#include <chrono>

#include "devices/CPortClock.h"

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
