#pragma once
// The clock as the engine reaches it: a delay lets the run's lock go until it returns, so that
// the window reads the run meanwhile.
#include <cstdint>

#include "testrun/CRunDataLock.h"
#include "testrun/ITestClock.h"

class CClockWithoutRunLock : public ITestClock {
public:
    CClockWithoutRunLock(ITestClock &clock, CRunDataLock &lock) : m_Clock(clock), m_Lock(lock) {}
    std::int64_t NowMs() override { return m_Clock.NowMs(); }
    void Delay(int ms) override { m_Lock.Released([&] { m_Clock.Delay(ms); }); }
    void CancelDelays(bool cancel) override { m_Clock.CancelDelays(cancel); }

private:
    ITestClock &m_Clock;
    CRunDataLock &m_Lock;
};
