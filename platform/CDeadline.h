#pragma once
// A deadline on the monotonic clock, for waits and time-outs.
#include <chrono>

namespace zv {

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
