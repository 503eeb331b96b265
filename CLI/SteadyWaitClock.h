#pragma once

#include "CLI/WaitClock.h"

namespace Cli {

// Real time on the monotonic clock.
class SteadyWaitClock final : public WaitClock {
public:
    std::chrono::steady_clock::time_point now() const override;
    void sleepFor(std::chrono::milliseconds duration) override;
};

} // namespace Cli
