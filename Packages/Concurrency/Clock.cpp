/*
 * Keeps the process-wide clock in one mutex-guarded slot, created as a LiveClock on first lookup,
 * and converts seconds to nanoseconds. Replacing the clock affects later lookups only; shared
 * pointers handed out earlier keep the old one alive.
 */
#include "Clock.h"

#include <cmath>
#include <mutex>

#include "Concurrency/LiveClock.h"

namespace Concurrency {

namespace {

std::mutex& clockMutex() {
    static std::mutex mutex;
    return mutex;
}

// Never destroyed: shared instances that end after main() returns still reach a clock then.
std::shared_ptr<Clock>& clockSlot() {
    static auto* slot = new std::shared_ptr<Clock>;
    return *slot;
}

} // namespace

Duration durationFromSeconds(double seconds) {
    if (!(seconds > 0)) {
        return Duration::zero();
    }
    // At the cap, 3.1536e9 seconds become about 3.15e18 ns, which still fits a signed 64-bit count
    // (about 9.22e18).
    constexpr double longest = 100.0 * 365 * 24 * 3600;
    const double capped = std::min(seconds, longest);
    return Duration(std::llround(capped * 1e9));
}

Clock::~Clock() = default;

// The reference does not own the clock: it can dangle once replaceClock() has swapped the slot.
Clock& clock() {
    return *currentClock();
}

std::shared_ptr<Clock> currentClock() {
    std::lock_guard lock(clockMutex());
    auto& slot = clockSlot();
    if (!slot) {
        slot = std::make_shared<LiveClock>();
    }
    return slot;
}

std::shared_ptr<Clock> replaceClock(std::shared_ptr<Clock> replacement) {
    std::lock_guard lock(clockMutex());
    auto previous = std::move(clockSlot());
    clockSlot() = std::move(replacement);
    return previous;
}

} // namespace Concurrency
