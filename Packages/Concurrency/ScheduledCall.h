#pragma once

#include <functional>
#include <memory>

namespace Concurrency {

// Shared between a clock and the handles of one scheduled callback.
struct ScheduledCallControl {
    bool pending = true;
    std::function<void()> cancelAction;
};

// Handle of a callback scheduled on a Clock. Dropping the handle leaves the callback scheduled;
// cancel() stops it if it has not run yet. Main thread only.
class ScheduledCall {
public:
    ScheduledCall() = default;
    explicit ScheduledCall(std::shared_ptr<ScheduledCallControl> control);

    void cancel();
    bool isPending() const;

private:
    std::shared_ptr<ScheduledCallControl> m_control;
};

} // namespace Concurrency
