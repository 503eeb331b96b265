#pragma once

#include <functional>
#include <memory>

#include <QString>

#include "Concurrency/AsyncStream.h"
#include "Platform/FileEvents/FileEvent.h"

namespace Platform {

// Reports changes of the entries directly inside one folder (not of its subfolders' contents) as a
// stream of events. Main thread only: events arrive through the main thread's event loop.
class FileEventMonitor {
public:
    using Factory = std::function<std::unique_ptr<FileEventMonitor>(const QString& folder)>;

    virtual ~FileEventMonitor();

    // Begins watching; events from then on go into events(). Throws ErrorException
    // (FileEventsError::startFailed) when the folder cannot be watched.
    virtual void start() = 0;
    // The one stream of this monitor's events, for a single consumer. It ends when the monitor is
    // destroyed, and after a FolderRemoved event.
    virtual Concurrency::AsyncStream<FileEvent> events() const = 0;

    // A monitor for the folder: inotify, unless a test installed another factory. Throws ErrorException
    // (FileEventsError::creationFailed) when none can be created.
    static std::unique_ptr<FileEventMonitor> make(const QString& folder);
    // Installs the factory make() uses; an empty one restores inotify.
    static void setFactory(Factory factory);
};

} // namespace Platform
