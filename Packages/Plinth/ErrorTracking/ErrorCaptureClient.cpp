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

void ErrorCaptureClient::Spy::record(const QString& message) {
    QMutexLocker lock(&m_lock);
    m_capturedMessages.append(message);
}

QStringList ErrorCaptureClient::Spy::capturedMessages() const {
    QMutexLocker lock(&m_lock);
    return m_capturedMessages;
}

ErrorCaptureClient ErrorCaptureClient::liveValue() {
    return {
        [](const QString& message) { Platform::ErrorReporting::sharedClient()->captureMessage(message); }};
}

ErrorCaptureClient ErrorCaptureClient::testValue(const std::shared_ptr<Spy>& spy) {
    return {[spy](const QString& message) { spy->record(message); }};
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
