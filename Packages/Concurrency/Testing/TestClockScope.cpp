/*
 * Installs a new test clock and, on destruction, clears it before handing back the previous one.
 */
#include "TestClockScope.h"

#include "Concurrency/TaskState.h"

namespace Concurrency {

TestClockScope::TestClockScope()
    : m_clock(std::make_shared<TestClock>())
    , m_previous(replaceClock(m_clock)) {}

TestClockScope::~TestClockScope() {
    m_clock->discardPending();
    detail::abandonTasksStartedOn(m_clock.get());
    // Abandoning tasks posts their continuations to this clock, which is still current, so it must
    // be emptied again.
    m_clock->discardPending();
    replaceClock(std::move(m_previous));
}

} // namespace Concurrency
