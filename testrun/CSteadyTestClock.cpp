/*
 * Gives steady-clock milliseconds, and sleeps tied to the cancel state that CancelDelays sets.
 */
#include "testrun/CSteadyTestClock.h"

#include "platform/SteadyClock.h"

std::int64_t CSteadyTestClock::NowMs()
{
    return zv::SteadyMs();
}

void CSteadyTestClock::Delay(int ms)
{
    zv::CWaitCancel::Sleep(&m_Cancel, ms);
}
