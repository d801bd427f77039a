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

} // namespace zv
