#pragma once

#include "Concurrency/AsyncStream.h"
#include "Vantry/Vantry/UpdateAvailability.h"
#include "Vantry/Vantry/UpdateCheckOrigin.h"
#include "Vantry/Vantry/UpdateEntitlementSnapshot.h"
#include "Vantry/Vantry/UpdateServiceEvent.h"

// The update back end as the controller holds it. Every member is called on the main thread, and events
// are sent there. The controller calls, in this order: updateEntitlement, events, start, and later
// checkForUpdates(userInitiated) for each request of the user; it follows availabilityChanged rather than
// reading the properties.
class UpdateService {
public:
    virtual ~UpdateService();

    // Starts as unknown.
    virtual UpdateAvailability availability() const = 0;
    // A check started through checkForUpdates is running.
    virtual bool isDiscoveryActive() const = 0;
    // The updater's own window is in use for an update.
    virtual bool isUpdateSessionActive() const = 0;

    // From now on the updater may run scheduled checks by itself. Called once.
    virtual void start() = 0;
    // Used from the next answer and selection on; re-evaluates nothing and sends no event.
    virtual void updateEntitlement(const UpdateEntitlementSnapshot& snapshot) = 0;
    // Starts a check, or passes a user's request on to an active session; never blocks, reports only
    // through events (checking with the origin when a check really starts, then the outcome).
    virtual void checkForUpdates(UpdateCheckOrigin origin) = 0;
    // A new stream of its own for every call: every event sent from now on, in order, none dropped and
    // none replayed. The service never ends it; its registration goes a main-thread turn after the
    // reader stops.
    virtual Concurrency::AsyncStream<UpdateServiceEvent> events() = 0;
};
