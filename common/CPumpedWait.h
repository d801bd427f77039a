#pragma once
// A blocking piece of work (a scan, a connection, a gauge's reply) run on a thread of its own
// while the calling thread pumps its window's events every interval, so that the window keeps
// answering; pieces shorter than the interval, back to back, pump once an interval has passed
// since the last pump. Whatever the pump runs must leave what the work touches alone: a caller
// whose window reads it meanwhile gives the window a copy taken before the work began, and
// holds back whatever would change it until the work has ended.
#include <functional>

namespace CPumpedWait {
// How often the waiting thread handles its window's events.
inline constexpr int kPumpIntervalMs = 15;

// Runs work to its end; without a pump, on the calling thread.
void Run(const std::function<void()> &work, const std::function<void()> &pump, int intervalMs);
} // namespace CPumpedWait
