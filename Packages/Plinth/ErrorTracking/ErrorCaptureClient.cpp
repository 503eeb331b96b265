/*
 * Keeps one process-wide slot for a replacement client behind a mutex. current() returns a copy of
 * the client in the slot, or a live one when the slot is empty. Each Override swaps its own client
 * in and puts back what it found, so nested overrides must end in the reverse order of their
 * creation.
 */
#include "ErrorCaptureClient.h"

#include <mutex>

#include "Platform/ErrorReporting/ErrorReporting.h"

namespace {

struct Slot {
    std::mutex mutex;
    std::shared_ptr<ErrorCaptureClient> client;
};

Slot& slot() {
    static Slot instance;
    return instance;
}

} // namespace

ErrorCaptureClient ErrorCaptureClient::liveValue() {
    return {
        [](const QString& message) { Platform::ErrorReporting::sharedClient()->captureMessage(message); }};
}

ErrorCaptureClient ErrorCaptureClient::current() {
    Slot& state = slot();
    std::lock_guard lock(state.mutex);
    return state.client ? *state.client : liveValue();
}

ErrorCaptureClient::Override::Override(ErrorCaptureClient client) {
    Slot& state = slot();
    std::lock_guard lock(state.mutex);
    m_previous = std::exchange(state.client, std::make_shared<ErrorCaptureClient>(std::move(client)));
}

ErrorCaptureClient::Override::~Override() {
    Slot& state = slot();
    std::lock_guard lock(state.mutex);
    state.client = std::move(m_previous);
}
