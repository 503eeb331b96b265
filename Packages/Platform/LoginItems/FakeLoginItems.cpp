/*
 * Keeps the on/off state in memory and lets a stored failure, while one is set, stand in for the
 * change.
 */
#include "FakeLoginItems.h"

namespace Platform {

FakeLoginItems::FakeLoginItems(bool enabled)
    : m_enabled(enabled) {}

bool FakeLoginItems::isEnabled() const {
    return m_enabled;
}

std::optional<Error> FakeLoginItems::setEnabled(bool enabled) {
    // Recorded before the failure check, so a refused request is listed too.
    m_requests.append(enabled);
    if (m_failure) {
        return m_failure;
    }
    m_enabled = enabled;
    return std::nullopt;
}

void FakeLoginItems::setFailure(std::optional<Error> failure) {
    m_failure = std::move(failure);
}

} // namespace Platform
