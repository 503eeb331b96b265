#include "ErrorReporting.h"

#include <mutex>

#include <QCoreApplication>

#include "LiveErrorReportingClient.h"

namespace Platform::ErrorReporting {

namespace {

struct Slot {
    std::mutex mutex;
    std::shared_ptr<Client> client;
};

Slot& slot() {
    static Slot instance;
    return instance;
}

// The live client owns network objects, which must go before the application object does.
void releaseSharedClient() {
    Slot& state = slot();
    std::lock_guard lock(state.mutex);
    state.client.reset();
}

} // namespace

std::shared_ptr<Client> sharedClient() {
    Slot& state = slot();
    std::lock_guard lock(state.mutex);
    if (!state.client) {
        state.client = std::make_shared<LiveClient>();
        if (QCoreApplication::instance()) {
            qAddPostRoutine(releaseSharedClient);
        }
    }
    return state.client;
}

ClientOverride::ClientOverride(std::shared_ptr<Client> client) {
    Slot& state = slot();
    std::lock_guard lock(state.mutex);
    m_previous = std::exchange(state.client, std::move(client));
}

ClientOverride::~ClientOverride() {
    Slot& state = slot();
    std::lock_guard lock(state.mutex);
    state.client = std::move(m_previous);
}

} // namespace Platform::ErrorReporting
