#include "ErrorReporting.h"

#include "Platform/ErrorReporting/LiveErrorReportingClient.h"
#include "Plinth/CustomProtocols/SharedInstance.h"

namespace Platform::ErrorReporting {

namespace {

LockedSharedInstance<Client>& slot() {
    static LockedSharedInstance<Client> instance;
    return instance;
}

} // namespace

std::shared_ptr<Client> sharedClient() {
    return slot().require("Platform::ErrorReporting::Client");
}

bool makeSharedClient() {
    if (slot().get()) {
        return false;
    }
    slot().set(std::make_shared<LiveClient>());
    return true;
}

void releaseSharedClient() {
    slot().reset();
}

ClientOverride::ClientOverride(std::shared_ptr<Client> client) {
    m_previous = slot().exchange(std::move(client));
}

ClientOverride::~ClientOverride() {
    slot().set(std::move(m_previous));
}

} // namespace Platform::ErrorReporting
