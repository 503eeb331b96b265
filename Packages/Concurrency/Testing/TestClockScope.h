#pragma once

#include <memory>

#include "Concurrency/Testing/TestClock.h"

namespace Concurrency {

// Makes a fresh TestClock the current clock for its lifetime. On destruction it waits for worker
// jobs, abandons the tasks started on it that are still unfinished, drops what is still scheduled
// or posted, and restores the previous clock: nothing carries over into the next test.
class TestClockScope {
public:
    TestClockScope();
    ~TestClockScope();

    TestClockScope(const TestClockScope&) = delete;
    TestClockScope& operator=(const TestClockScope&) = delete;

    TestClock& clock() { return *m_clock; }
    TestClock* operator->() { return m_clock.get(); }

private:
    std::shared_ptr<TestClock> m_clock;
    std::shared_ptr<Clock> m_previous;
};

} // namespace Concurrency
