#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "Concurrency/ScheduledCall.h"

namespace Concurrency {

using Duration = std::chrono::nanoseconds;
using Instant = std::chrono::steady_clock::time_point;

// Seconds as a duration: zero for zero, negative and NaN; very long pauses are capped at 100 years.
Duration durationFromSeconds(double seconds);

// The time source and main-thread queue every delay and every main-thread task goes through.
// Production code uses clock(); tests replace it with a TestClock (TestClockScope).
class Clock {
public:
    virtual ~Clock();

    // Monotonic; the origin is arbitrary.
    virtual Instant now() const = 0;
    // Runs the callback on the main thread once `delay` has passed. Main thread only.
    virtual ScheduledCall schedule(Duration delay, std::function<void()> callback) = 0;
    // Runs the work on the main thread in a following turn, in posting order. Any thread.
    virtual void post(std::function<void()> work) = 0;
    // Worker jobs announce themselves, so a test clock can wait for their results; every
    // beginBackgroundWork() is matched by one endBackgroundWork() that posts the completion.
    virtual void beginBackgroundWork() = 0;
    virtual void endBackgroundWork(std::function<void()> completion) = 0;
};

// The process-wide current clock (a LiveClock unless a test replaced it).
Clock& clock();
std::shared_ptr<Clock> currentClock();
// Installs `replacement` and returns the clock it replaces. For TestClockScope.
std::shared_ptr<Clock> replaceClock(std::shared_ptr<Clock> replacement);

} // namespace Concurrency
