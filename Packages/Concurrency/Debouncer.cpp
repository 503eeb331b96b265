/*
 * Restarts one clock callback per request: with a 0.3 s delay, requests at 0 and 0.2 run the
 * action at 0.5.
 */
#include "Debouncer.h"

#include <utility>

namespace Concurrency {

Debouncer::Debouncer(double seconds, std::function<void()> action)
    : m_delay(durationFromSeconds(seconds))
    , m_action(std::move(action)) {}

Debouncer::~Debouncer() {
    // Dropping the handle would leave a callback scheduled that captures this.
    cancel();
}

void Debouncer::request() {
    m_pending.cancel();
    m_pending = clock().schedule(m_delay, [this] { m_action(); });
}

void Debouncer::cancel() {
    m_pending.cancel();
}

bool Debouncer::isPending() const {
    return m_pending.isPending();
}

} // namespace Concurrency
