#pragma once

#include <memory>

#include "Platform/ErrorReporting/ErrorReportingClient.h"

namespace Platform::ErrorReporting {

// The process's client: the live one, created on first request, unless a test put another in place.
std::shared_ptr<Client> sharedClient();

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
