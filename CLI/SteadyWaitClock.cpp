/*
 * Waits in real time against steady_clock, which changes to the system time do not move.
 */
#include "SteadyWaitClock.h"

#include <thread>

namespace Cli {

std::chrono::steady_clock::time_point SteadyWaitClock::now() const {
    return std::chrono::steady_clock::now();
}

void SteadyWaitClock::sleepFor(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

} // namespace Cli
