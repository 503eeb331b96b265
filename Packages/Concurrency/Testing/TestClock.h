#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>

#include "Concurrency/Clock.h"

namespace Concurrency {

// Virtual time for tests. Nothing happens on its own: advance() moves time forward and runs what
// falls due, in order of due time (ties in scheduling order), running the posted main-thread work
// before and after each due item so that coroutine continuations run as they would live.
// Posted work is run only here, never by Qt's event loop. Install it with TestClockScope.
class TestClock : public Clock {
public:
    TestClock();
    ~TestClock() override;

    Instant now() const override;
    ScheduledCall schedule(Duration delay, std::function<void()> callback) override;
    void post(std::function<void()> work) override;
    void beginBackgroundWork() override;
    void endBackgroundWork(std::function<void()> completion) override;

    // Moves virtual time forward by `seconds`, running everything that falls due on the way.
    void advance(double seconds);
    void advance(Duration duration);
    // Runs posted work and what is due now, without moving time; waits for running worker jobs
    // to hand back their results.
    void runUntilIdle();
    // Virtual time since the clock was created.
    Duration elapsed() const;
    // Scheduled callbacks that have not run or been cancelled.
    int scheduledCount() const;

    // Waits for running worker jobs, then drops everything still scheduled or posted without
    // running it. For TestClockScope's teardown.
    void discardPending();

private:
    struct Entry {
        std::function<void()> callback;
        std::shared_ptr<ScheduledCallControl> control;
    };
    using Key = std::pair<Instant, std::uint64_t>;

    void runPosted();
    bool runNextDue(Instant limit);
    void waitForBackgroundWork();

    Instant m_start;
    Instant m_now;
    std::uint64_t m_nextSequence = 0;
    std::map<Key, Entry> m_scheduled;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_posted;
    int m_backgroundWork = 0;
};

} // namespace Concurrency
