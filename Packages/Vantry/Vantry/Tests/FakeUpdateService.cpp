/*
 * Replaces the update back end with fixed state answers and a list of texts, one for each command
 * received. Asking for the events is logged as well and opens a new stream on the broadcaster,
 * through which a test's events reach the subscribers.
 */
#include "FakeUpdateService.h"

UpdateAvailability FakeUpdateService::availability() const {
    return UpdateAvailability::unknown();
}

bool FakeUpdateService::isDiscoveryActive() const {
    return false;
}

bool FakeUpdateService::isUpdateSessionActive() const {
    return false;
}

void FakeUpdateService::start() {
    calls.append(QStringLiteral("start"));
}

void FakeUpdateService::updateEntitlement(const UpdateEntitlementSnapshot& snapshot) {
    // Any snapshot unequal to the standard one gets the longer text, which does not say which
    // channels it held.
    calls.append(snapshot == UpdateEntitlementSnapshot::standard()
                     ? QStringLiteral("entitlement")
                     : QStringLiteral("entitlement with channels"));
}

void FakeUpdateService::checkForUpdates(UpdateCheckOrigin origin) {
    // Every origin other than userInitiated is logged as scheduled.
    calls.append(origin == UpdateCheckOrigin::userInitiated ? QStringLiteral("check userInitiated")
                                                            : QStringLiteral("check scheduled"));
}

Concurrency::AsyncStream<UpdateServiceEvent> FakeUpdateService::events() {
    calls.append(QStringLiteral("events"));
    return m_broadcaster.makeStream();
}

void FakeUpdateService::send(const UpdateServiceEvent& event) {
    m_broadcaster.broadcast(event);
}
