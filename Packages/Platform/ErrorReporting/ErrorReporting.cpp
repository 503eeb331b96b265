/*
 * Keeps the process-wide client in one locked slot: sharedClient() fills it on first request, and
 * ClientOverride swaps in another client and puts the earlier one back.
 */
#include "ErrorReporting.h"

#include <QCoreApplication>

#include "Platform/ErrorReporting/LiveErrorReportingClient.h"
#include "Plinth/CustomProtocols/SharedInstance.h"

namespace Platform::ErrorReporting {

namespace {

LockedSharedInstance<Client>& slot() {
    static LockedSharedInstance<Client> instance;
    return instance;
}

// The live client owns network objects, which must go before the application object does.
void releaseSharedClient() {
    slot().reset();
}

} // namespace

std::shared_ptr<Client> sharedClient() {
    return slot().get([] {
        auto client = std::make_shared<LiveClient>();
        // The routine runs while the application object is being destroyed; with no such object at
        // this moment, none is registered.
        if (QCoreApplication::instance()) {
            qAddPostRoutine(releaseSharedClient);
        }
        return client;
    });
}

ClientOverride::ClientOverride(std::shared_ptr<Client> client) {
    m_previous = slot().exchange(std::move(client));
}

ClientOverride::~ClientOverride() {
    slot().set(std::move(m_previous));
}

} // namespace Platform::ErrorReporting
