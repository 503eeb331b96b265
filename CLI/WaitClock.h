#pragma once

#include <chrono>

namespace Cli {

// The tool's time source for its bounded wait; tests drive it by hand instead of sleeping.
class WaitClock {
public:
    virtual ~WaitClock() = default;
    virtual std::chrono::steady_clock::time_point now() const = 0;
    virtual void sleepFor(std::chrono::milliseconds duration) = 0;
};

} // namespace Cli
