/*
 * Simulates the clock with a map of scheduled calls ordered by due time and a queue of posted
 * work. advance() drains the queue, then repeatedly takes the earliest due call, sets the time to
 * its due time, runs it and drains the queue again. The mutex guards the queue and the count of
 * background jobs, which worker threads may touch; the time and the scheduled calls are unguarded
 * and belong to the thread driving the clock.
 */
#include "TestClock.h"

#include <utility>

namespace Concurrency {

TestClock::TestClock()
    // Not the steady clock's epoch, so that code subtracting from now() stays in range.
    : m_start(Instant() + std::chrono::hours(24))
    , m_now(m_start) {}

TestClock::~TestClock() {
    discardPending();
}

Instant TestClock::now() const {
    return m_now;
}

ScheduledCall TestClock::schedule(Duration delay, std::function<void()> callback) {
    // The sequence number keeps keys distinct and orders calls due at the same instant; a negative
    // delay counts as zero.
    const Key key{m_now + std::max(delay, Duration::zero()), m_nextSequence++};
    auto control = std::make_shared<ScheduledCallControl>();
    control->cancelAction = [this, key] { m_scheduled.erase(key); };
    m_scheduled.emplace(key, Entry{std::move(callback), control});
    return ScheduledCall(control);
}

void TestClock::post(std::function<void()> work) {
    std::lock_guard lock(m_mutex);
    m_posted.push_back(std::move(work));
    m_changed.notify_all();
}

void TestClock::beginBackgroundWork() {
    std::lock_guard lock(m_mutex);
    ++m_backgroundWork;
}

void TestClock::endBackgroundWork(std::function<void()> completion) {
    std::lock_guard lock(m_mutex);
    // Queuing the completion and lowering the count under one lock means a waiter cannot see zero
    // jobs while a result is still missing.
    m_posted.push_back(std::move(completion));
    --m_backgroundWork;
    m_changed.notify_all();
}

void TestClock::advance(double seconds) {
    advance(durationFromSeconds(seconds));
}

void TestClock::advance(Duration duration) {
    const Instant target = m_now + std::max(duration, Duration::zero());
    runPosted();
    // The map is looked at afresh each time, so with advance(2) a call due at 1 that schedules
    // another 1 later has both run.
    while (runNextDue(target)) {
    }
    m_now = target;
    runPosted();
}

void TestClock::runUntilIdle() {
    advance(Duration::zero());
}

Duration TestClock::elapsed() const {
    return m_now - m_start;
}

int TestClock::scheduledCount() const {
    return static_cast<int>(m_scheduled.size());
}

void TestClock::discardPending() {
    waitForBackgroundWork();
    // Dropping a callback may release objects whose destructors schedule or post again.
    for (;;) {
        // The contents move into locals that die at the end of each pass, outside the lock, so a
        // destructor may call post() and the next pass finds what it added.
        std::map<Key, Entry> scheduled = std::exchange(m_scheduled, {});
        std::deque<std::function<void()>> posted;
        {
            std::lock_guard lock(m_mutex);
            posted = std::exchange(m_posted, {});
        }
        if (scheduled.empty() && posted.empty()) {
            return;
        }
        for (auto& [key, entry] : scheduled) {
            entry.control->pending = false;
            entry.control->cancelAction = nullptr;
        }
    }
}

void TestClock::runPosted() {
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(m_mutex);
            // An empty queue alone is not idle: while a job is outstanding, this blocks until its
            // completion arrives.
            m_changed.wait(lock, [this] { return !m_posted.empty() || m_backgroundWork == 0; });
            if (m_posted.empty()) {
                return;
            }
            work = std::move(m_posted.front());
            m_posted.pop_front();
        }
        // Run without the lock, because the work may itself post.
        work();
    }
}

bool TestClock::runNextDue(Instant limit) {
    if (m_scheduled.empty() || m_scheduled.begin()->first.first > limit) {
        return false;
    }
    // The entry leaves the map before its callback runs, so the callback can schedule or cancel
    // other calls freely.
    auto node = m_scheduled.extract(m_scheduled.begin());
    m_now = std::max(m_now, node.key().first);
    Entry& entry = node.mapped();
    entry.control->pending = false;
    entry.control->cancelAction = nullptr;
    entry.callback();
    runPosted();
    return true;
}

void TestClock::waitForBackgroundWork() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_backgroundWork == 0; });
}

} // namespace Concurrency
