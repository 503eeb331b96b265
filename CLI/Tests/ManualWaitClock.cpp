/*
 * Time starts at the steady clock's epoch and moves only when sleepFor is called.
 */
#include "ManualWaitClock.h"

std::chrono::steady_clock::time_point ManualWaitClock::now() const {
    return std::chrono::steady_clock::time_point{} + m_elapsed;
}

void ManualWaitClock::sleepFor(std::chrono::milliseconds duration) {
    m_sleeps.push_back(duration);
    m_elapsed += duration;
}
