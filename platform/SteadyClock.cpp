/*
 * Blocks the calling thread; a zero or negative wait returns at once.
 */
#include "platform/SteadyClock.h"

#include <thread>

namespace zv {

void SleepMs(int ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace zv
