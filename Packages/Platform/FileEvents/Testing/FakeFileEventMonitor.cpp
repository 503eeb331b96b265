/*
 * Puts hand-driven monitors in place of real ones. FakeFileEventMonitors installs a factory, and
 * that factory and each monitor it makes hold the same Shared record, through which a test sets
 * the failure, counts creations and reaches the newest monitor. What the test sends goes through
 * the continuation to the stream that events() hands out.
 */
#include "FakeFileEventMonitor.h"

#include "Platform/FileEvents/FileEventsError.h"
#include "Plinth/CustomProtocols/ErrorException.h"

namespace Platform {

struct FakeFileEventMonitor::Shared {
    FakeFileEventMonitors::Failure failure = FakeFileEventMonitors::Failure::none;
    int creations = 0;
    FakeFileEventMonitor* latest = nullptr;
};

FakeFileEventMonitor::FakeFileEventMonitor(QString folder, std::shared_ptr<Shared> shared)
    : FakeFileEventMonitor(std::move(folder), std::move(shared),
                           Concurrency::AsyncStream<FileEvent>::make()) {}

// Takes the result of a single make() call, so that the stream and the continuation kept here
// belong together.
FakeFileEventMonitor::FakeFileEventMonitor(QString folder, std::shared_ptr<Shared> shared, Channel channel)
    : m_folder(std::move(folder))
    , m_shared(std::move(shared))
    , m_stream(std::move(channel.first))
    , m_continuation(std::move(channel.second)) {
    m_shared->latest = this;
}

FakeFileEventMonitor::~FakeFileEventMonitor() {
    // With two monitors alive, destroying the older one must leave the pointer to the newer one
    // alone.
    if (m_shared->latest == this) {
        m_shared->latest = nullptr;
    }
    m_continuation.finish();
}

void FakeFileEventMonitor::start() {
    if (m_shared->failure == FakeFileEventMonitors::Failure::onStart) {
        throw ErrorException(fileEventsError(FileEventsError::startFailed, m_folder,
                                             QStringLiteral("start refused by the test")));
    }
    m_started = true;
}

void FakeFileEventMonitor::send(const FileEvent& event) const {
    m_continuation.yield(event);
}

void FakeFileEventMonitor::finish() const {
    m_continuation.finish();
}

FakeFileEventMonitors::FakeFileEventMonitors()
    : m_shared(std::make_shared<FakeFileEventMonitor::Shared>()) {
    // The factory captures the shared record rather than this object, so monitors that outlive it
    // still have a valid record to clear themselves from.
    FileEventMonitor::setFactory(
        [shared = m_shared](const QString& folder) -> std::unique_ptr<FileEventMonitor> {
            // Counted before the failure check, because the throw below would skip it.
            ++shared->creations;
            if (shared->failure == Failure::onCreation) {
                throw ErrorException(fileEventsError(FileEventsError::creationFailed, folder,
                                                     QStringLiteral("creation refused by the test")));
            }
            return std::make_unique<FakeFileEventMonitor>(folder, shared);
        });
}

FakeFileEventMonitors::~FakeFileEventMonitors() {
    FileEventMonitor::setFactory({});
}

void FakeFileEventMonitors::setFailure(Failure failure) {
    m_shared->failure = failure;
}

int FakeFileEventMonitors::creationCount() const {
    return m_shared->creations;
}

FakeFileEventMonitor* FakeFileEventMonitors::latest() const {
    return m_shared->latest;
}

} // namespace Platform
