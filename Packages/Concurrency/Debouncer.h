#pragma once

#include <functional>

#include "Concurrency/Clock.h"
#include "Concurrency/ScheduledCall.h"

namespace Concurrency {

// Runs an action once after a quiet period: every request() restarts the wait, so a burst of
// requests runs the action once, `seconds` after the last one. Waits on the current clock; main
// thread only. Destroying the debouncer drops a pending run.
class Debouncer {
public:
    Debouncer(double seconds, std::function<void()> action);
    ~Debouncer();

    Debouncer(const Debouncer&) = delete;
    Debouncer& operator=(const Debouncer&) = delete;

    void request();
    void cancel();
    bool isPending() const;

private:
    Duration m_delay;
    std::function<void()> m_action;
    ScheduledCall m_pending;
};

} // namespace Concurrency
