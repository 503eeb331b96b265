#pragma once

#include <chrono>
#include <vector>

#include "CLI/WaitClock.h"

// Virtual time for the tool's wait: sleeping advances it at once and is recorded.
class ManualWaitClock final : public Cli::WaitClock {
public:
    std::chrono::steady_clock::time_point now() const override;
    void sleepFor(std::chrono::milliseconds duration) override;

    std::chrono::milliseconds elapsed() const { return m_elapsed; }
    const std::vector<std::chrono::milliseconds>& sleeps() const { return m_sleeps; }

private:
    std::chrono::milliseconds m_elapsed{0};
    std::vector<std::chrono::milliseconds> m_sleeps;
};
