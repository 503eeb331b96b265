/*
 * Wraps a back-end message in one variant: a factory builds the struct of its case, and the
 * matching constructor, not being explicit, turns that struct into the event on return. Readers
 * get the case back through kind or as.
 */
#include "UpdateServiceEvent.h"

#include <utility>

UpdateServiceEvent::UpdateServiceEvent(AvailabilityChanged value)
    : m_value(std::move(value)) {}

UpdateServiceEvent::UpdateServiceEvent(ScheduledUpdateFound value)
    : m_value(std::move(value)) {}

UpdateServiceEvent::UpdateServiceEvent(AttentionReceived value)
    : m_value(std::move(value)) {}

// This case has no fields, so there is nothing to move.
UpdateServiceEvent::UpdateServiceEvent(SessionFinished value)
    : m_value(value) {}

UpdateServiceEvent UpdateServiceEvent::availabilityChanged(UpdateAvailability availability) {
    return AvailabilityChanged{std::move(availability)};
}

UpdateServiceEvent UpdateServiceEvent::scheduledUpdateFound(UpdateRelease release) {
    return ScheduledUpdateFound{std::move(release)};
}

UpdateServiceEvent UpdateServiceEvent::attentionReceived(UpdateReleaseID releaseID) {
    return AttentionReceived{std::move(releaseID)};
}

UpdateServiceEvent UpdateServiceEvent::sessionFinished() {
    return SessionFinished{};
}
