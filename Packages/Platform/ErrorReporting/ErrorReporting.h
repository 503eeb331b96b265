#pragma once

#include <memory>

#include "Platform/ErrorReporting/ErrorReportingClient.h"

namespace Platform::ErrorReporting {

// The process's client, put in place by the composition root (or a test's override).
std::shared_ptr<Client> sharedClient();
// Puts the live client in place unless one is set; whether it made one.
bool makeSharedClient();
// The live client owns network objects, which must go before the application object does.
void releaseSharedClient();

// Puts a client in place of the shared one for its lifetime (tests), then restores the previous one.
class ClientOverride {
public:
    explicit ClientOverride(std::shared_ptr<Client> client);
    ~ClientOverride();

    ClientOverride(const ClientOverride&) = delete;
    ClientOverride& operator=(const ClientOverride&) = delete;

private:
    std::shared_ptr<Client> m_previous;
};

} // namespace Platform::ErrorReporting
