/*
 * Lets handle copies share one control block, so cancelling through one makes the others report
 * not pending.
 */
#include "ScheduledCall.h"

#include <utility>

namespace Concurrency {

ScheduledCall::ScheduledCall(std::shared_ptr<ScheduledCallControl> control)
    : m_control(std::move(control)) {}

void ScheduledCall::cancel() {
    if (!isPending()) {
        return;
    }
    m_control->pending = false;
    // Taken out before it runs, so the action is used at most once.
    auto action = std::exchange(m_control->cancelAction, nullptr);
    if (action) {
        action();
    }
}

bool ScheduledCall::isPending() const {
    return m_control && m_control->pending;
}

} // namespace Concurrency
