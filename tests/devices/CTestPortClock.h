#pragma once
// A clock for a serial port under test. Its time passes only while the port waits, and then
// exactly as long as the port asked to wait, or up to the moment the test has set for the far
// end to act: the action runs at that moment, and the port then waits in real time, as long as
// it takes, for what was sent to arrive. A busy machine makes such a test slower, never gives
// it another answer.
#include <algorithm>
#include <chrono>
#include <functional>
#include <map>

#include <poll.h>

#include "devices/CPortClock.h"

class CTestPortClock final : public CPortClock {
public:
    // action runs when the clock reaches ms after its start.
    void At(int ms, std::function<void()> action) { m_Actions.emplace(std::chrono::milliseconds(ms), std::move(action)); }
    long long ElapsedMs() const { return std::chrono::duration_cast<std::chrono::milliseconds>(m_Elapsed).count(); }
    // Waits that came back at once again and again at one moment: the port spun instead of
    // waiting.
    bool Spun() const { return m_bSpun; }

    TimePoint Now() override { return TimePoint{} + m_Elapsed; }
    int Poll(pollfd *fds, int count, int ms) override
    {
        m_nWatched = fds[0].fd;
        const auto n = static_cast<nfds_t>(count);
        // What has arrived shows at once, before any time passes.
        if (const int r = ::poll(fds, n, 0); r != 0) {
            if (++m_nAtOneMoment > kSpinLimit) {
                m_bSpun = true;
                m_Elapsed += std::chrono::milliseconds(ms); // so that a spinning port still ends
            }
            return r;
        }
        const Duration end = m_Elapsed + std::chrono::milliseconds(ms);
        if (RunActionDueBy(end)) {
            if (const int r = ::poll(fds, n, kArrivalMs); r != 0)
                return r;
        }
        MoveTo(end);
        return 0;
    }
    void SleepUntil(TimePoint until) override
    {
        const Duration end = until - TimePoint{};
        while (RunActionDueBy(end))
            if (m_nWatched >= 0) {
                pollfd port{m_nWatched, POLLIN, 0};
                ::poll(&port, 1, kArrivalMs);
            }
        MoveTo(end);
    }

private:
    using Duration = std::chrono::steady_clock::duration;
    // Bytes already sent reach the port within this on any machine.
    static constexpr int kArrivalMs = 10000;
    static constexpr int kSpinLimit = 1000;

    void MoveTo(Duration t)
    {
        if (t > m_Elapsed) {
            m_Elapsed = t;
            m_nAtOneMoment = 0;
        }
    }
    // Runs the first action due by end, the clock moved to its moment; false when none is.
    bool RunActionDueBy(Duration end)
    {
        const auto first = m_Actions.begin();
        if (first == m_Actions.end() || first->first > end)
            return false;
        MoveTo(first->first);
        const std::function<void()> action = std::move(first->second);
        m_Actions.erase(first);
        action();
        return true;
    }

    std::multimap<Duration, std::function<void()>> m_Actions;
    Duration m_Elapsed{};
    int m_nWatched = -1;
    int m_nAtOneMoment = 0;
    bool m_bSpun = false;
};
