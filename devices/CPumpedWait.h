#pragma once
// A blocking device exchange (a scan, a connection, a gauge's reply) run on a thread of its
// own while the calling thread pumps its window's events every interval, so that the window
// keeps answering; exchanges shorter than the interval, back to back, pump once an interval
// has passed since the last pump. Whatever the pump runs must leave the exchange's devices
// alone.
#include <functional>

namespace CPumpedWait {
// How often the waiting thread handles its window's events.
inline constexpr int kPumpIntervalMs = 15;

// Runs work to its end; without a pump, on the calling thread.
void Run(const std::function<void()> &work, const std::function<void()> &pump, int intervalMs);
} // namespace CPumpedWait
