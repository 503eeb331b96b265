/*
 * Wraps a message to the application in one variant, in the same way as the back end's events: a
 * factory fills the struct of its case and the implicit constructor makes the event. The
 * controller broadcasts the results to its streams.
 */
#include "VantryEvent.h"

#include <utility>

VantryEvent::VantryEvent(ScheduledUpdateFound value)
    : m_value(std::move(value)) {}

VantryEvent::VantryEvent(UpdateAttentionReceived value)
    : m_value(std::move(value)) {}

VantryEvent::VantryEvent(ChangelogBecameAvailable value)
    : m_value(std::move(value)) {}

// Carries no data, so the value is simply copied.
VantryEvent::VantryEvent(UpdateSessionFinished value)
    : m_value(value) {}

VantryEvent VantryEvent::scheduledUpdateFound(UpdateRelease release) {
    return ScheduledUpdateFound{std::move(release)};
}

VantryEvent VantryEvent::updateAttentionReceived(UpdateReleaseID releaseID) {
    return UpdateAttentionReceived{std::move(releaseID)};
}

VantryEvent VantryEvent::changelogBecameAvailable(ChangelogSummary summary) {
    return ChangelogBecameAvailable{std::move(summary)};
}

VantryEvent VantryEvent::updateSessionFinished() {
    return UpdateSessionFinished{};
}
