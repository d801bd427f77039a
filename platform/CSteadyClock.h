#pragma once
// Wall-clock waits and time-outs. Everything that waits measures with the monotonic
// clock: the C library's clock() counts CPU time here, not elapsed time.
#include <chrono>
#include <cstdint>

namespace zv {

inline std::int64_t SteadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SleepMs(int ms);

// A deadline that a blocking call checks as it goes.
class CDeadline {
public:
    explicit CDeadline(int ms) : m_end(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms)) {}
    bool Expired() const { return std::chrono::steady_clock::now() >= m_end; }
    int RemainingMs() const
    {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_end - std::chrono::steady_clock::now()).count();
        return left > 0 ? static_cast<int>(left) : 0;
    }

private:
    std::chrono::steady_clock::time_point m_end;
};

} // namespace zv
