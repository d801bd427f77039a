#pragma once
// A blocking piece of work (the device scan of the scan dialog) run on a thread of its own
// while the window's thread pumps its events every interval, so that the window keeps
// answering; pieces shorter than the interval, back to back, pump once an interval has passed
// since the last pump. Whatever the pump runs must leave what the work touches alone.
//
// Only the window's thread may wait like this. A thread that never handles the window's
// events (the test engine's) says so once with ForbidOnThisThread: a pumped wait reached on
// it is a fault, and stops a debug build at once.
#include <functional>

namespace CPumpedWait {
// How often the waiting thread handles its window's events.
inline constexpr int kPumpIntervalMs = 15;

// Runs work to its end; without a pump, on the calling thread.
void Run(const std::function<void()> &work, const std::function<void()> &pump, int intervalMs);
// From now on no pumped wait may run on the calling thread.
void ForbidOnThisThread();
// Whether the calling thread forbade them.
bool ForbiddenOnThisThread();
} // namespace CPumpedWait
