#pragma once

#include <QStringList>

#include "Vantry/Vantry/EventBroadcaster.h"
#include "Vantry/Vantry/UpdateService.h"

// An update back end that records the calls it gets and sends the events a test gives it.
class FakeUpdateService : public UpdateService {
public:
    UpdateAvailability availability() const override;
    bool isDiscoveryActive() const override;
    bool isUpdateSessionActive() const override;
    void start() override;
    void updateEntitlement(const UpdateEntitlementSnapshot& snapshot) override;
    void checkForUpdates(UpdateCheckOrigin origin) override;
    Concurrency::AsyncStream<UpdateServiceEvent> events() override;

    void send(const UpdateServiceEvent& event);

    // "entitlement", "events", "start", "check userInitiated" / "check scheduled" in call order.
    QStringList calls;

private:
    EventBroadcaster<UpdateServiceEvent> m_broadcaster{Concurrency::StreamBuffering::unbounded()};
};
