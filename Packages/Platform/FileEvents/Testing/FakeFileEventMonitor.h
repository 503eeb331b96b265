#pragma once

#include <memory>
#include <utility>

#include <QString>

#include "Platform/FileEvents/FileEventMonitor.h"

namespace Platform {

// A monitor whose events the test sends. Made by FakeFileEventMonitors, which can make it fail.
class FakeFileEventMonitor : public FileEventMonitor {
public:
    struct Shared;

    FakeFileEventMonitor(QString folder, std::shared_ptr<Shared> shared);
    ~FakeFileEventMonitor() override;

    FakeFileEventMonitor(const FakeFileEventMonitor&) = delete;
    FakeFileEventMonitor& operator=(const FakeFileEventMonitor&) = delete;

    void start() override;
    Concurrency::AsyncStream<FileEvent> events() const override { return m_stream; }

    const QString& folder() const { return m_folder; }
    bool isStarted() const { return m_started; }
    // Passes an event on as the system would report it.
    void send(const FileEvent& event) const;
    // Ends the stream, as a monitor that can report nothing more does.
    void finish() const;

private:
    using Channel =
        std::pair<Concurrency::AsyncStream<FileEvent>, Concurrency::AsyncStream<FileEvent>::Continuation>;

    FakeFileEventMonitor(QString folder, std::shared_ptr<Shared> shared, Channel channel);

    const QString m_folder;
    const std::shared_ptr<Shared> m_shared;
    bool m_started = false;
    Concurrency::AsyncStream<FileEvent> m_stream;
    Concurrency::AsyncStream<FileEvent>::Continuation m_continuation;
};

// Makes FileEventMonitor::make() hand out fake monitors while it exists, and tells which it made.
class FakeFileEventMonitors {
public:
    enum class Failure { none, onCreation, onStart };

    FakeFileEventMonitors();
    ~FakeFileEventMonitors();

    FakeFileEventMonitors(const FakeFileEventMonitors&) = delete;
    FakeFileEventMonitors& operator=(const FakeFileEventMonitors&) = delete;

    // How the monitors made from now on fail.
    void setFailure(Failure failure);
    // Creation attempts, failed ones included.
    int creationCount() const;
    // The monitor made last, while it exists.
    FakeFileEventMonitor* latest() const;

private:
    std::shared_ptr<FakeFileEventMonitor::Shared> m_shared;
};

} // namespace Platform
