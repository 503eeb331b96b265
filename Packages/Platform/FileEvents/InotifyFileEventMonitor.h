#pragma once

#include <memory>
#include <utility>

#include <QString>

#include "Platform/FileEvents/FileEventMonitor.h"

class QSocketNotifier;

namespace Platform {

// The live monitor: an inotify instance watching the folder, read when the main thread's event loop
// sees its descriptor become readable. Writes into a file (IN_MODIFY, IN_CLOSE_WRITE), entries created,
// deleted or renamed, lost events and the folder's own removal are reported.
class InotifyFileEventMonitor : public FileEventMonitor {
public:
    // Creates the inotify instance; throws ErrorException (creationFailed).
    explicit InotifyFileEventMonitor(QString folder);
    ~InotifyFileEventMonitor() override;

    InotifyFileEventMonitor(const InotifyFileEventMonitor&) = delete;
    InotifyFileEventMonitor& operator=(const InotifyFileEventMonitor&) = delete;

    void start() override;
    Concurrency::AsyncStream<FileEvent> events() const override { return m_stream; }

private:
    using Channel =
        std::pair<Concurrency::AsyncStream<FileEvent>, Concurrency::AsyncStream<FileEvent>::Continuation>;

    InotifyFileEventMonitor(QString folder, Channel channel);

    void readPendingEvents();
    // Passes one event on; false once nothing further is to be read.
    bool deliver(const FileEvent& event);
    void stopReading();

    const QString m_folder;
    const int m_descriptor;
    std::unique_ptr<QSocketNotifier> m_notifier;
    Concurrency::AsyncStream<FileEvent> m_stream;
    Concurrency::AsyncStream<FileEvent>::Continuation m_continuation;
};

} // namespace Platform
