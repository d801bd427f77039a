/*
 * Supplies the real clock behind the port clock interface: the steady clock, poll() and thread
 * sleeps.
 */
#include "devices/CPortClock.h"

#include <thread>

namespace {

class CSteadyPortClock final : public CPortClock {
public:
    TimePoint Now() override { return std::chrono::steady_clock::now(); }
    int Poll(pollfd *fds, int count, int ms) override { return ::poll(fds, static_cast<nfds_t>(count), ms); }
    void SleepUntil(TimePoint until) override { std::this_thread::sleep_until(until); }
};

} // namespace

CPortClock &CPortClock::Steady()
{
    // Built once, on first use, with thread-safe initialisation.
    static CSteadyPortClock clock;
    return clock;
}
