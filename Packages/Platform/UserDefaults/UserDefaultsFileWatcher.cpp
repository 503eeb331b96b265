#include "UserDefaultsFileWatcher.h"

#include <QFileInfo>

#include "Platform/FileEvents/FileEventMonitor.h"
#include "Platform/Files/AtomicFile.h"
#include "Platform/UnifiedLog/UnifiedLog.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "Plinth/CustomProtocols/ErrorException.h"

namespace Platform {

namespace {

constexpr const char* component = "UserDefaults";

// A write in place is read once it is closed, not at each partial write; a file created empty is read when
// its writer closes it.
constexpr FileEventKinds fileChanges =
    FileEventKind::Written | FileEventKind::MovedIn | FileEventKind::MovedOut | FileEventKind::Deleted;

// Runs until the monitor ends its stream: when the watcher goes, or the folder itself is removed.
Concurrency::Task<void> rereadOnChange(Concurrency::AsyncStream<FileEvent> events, QString fileName,
                                       std::shared_ptr<UserDefaults> defaults) {
    while (const auto event = co_await events.next()) {
        if (event->kinds.testFlag(FileEventKind::FolderRemoved)) {
            UnifiedLog::write(component, UnifiedLog::Level::Error,
                              QStringLiteral("The folder of %1 was removed; changes other programs make to "
                                             "the user defaults are no longer seen")
                                  .arg(defaults->filePath()));
        } else if (event->kinds.testFlag(FileEventKind::EventsLost) ||
                   (event->name == fileName && (event->kinds & fileChanges))) {
            defaults->reloadFile();
        }
    }
}

} // namespace

UserDefaultsFileWatcher::UserDefaultsFileWatcher(std::shared_ptr<UserDefaults> defaults) {
    if (defaults->filePath().isEmpty()) {
        return;
    }
    const QFileInfo file(defaults->filePath());
    const auto refuse = [&](const QString& reason) {
        UnifiedLog::write(component, UnifiedLog::Level::Error,
                          QStringLiteral("Unable to watch %1 for changes by other programs: %2")
                              .arg(file.absoluteFilePath(), reason));
    };
    // The folder is created as the first write would create it, so the first file written there is seen.
    if (auto error = Files::makeFolders(file.absolutePath())) {
        refuse(*error);
        return;
    }
    try {
        auto monitor = FileEventMonitor::make(file.absolutePath());
        monitor->start();
        m_monitor = std::move(monitor);
    } catch (const ErrorException& error) {
        refuse(error.error().toString());
        return;
    }
    m_rereading = rereadOnChange(m_monitor->events(), file.fileName(), std::move(defaults));
}

UserDefaultsFileWatcher::~UserDefaultsFileWatcher() = default;

} // namespace Platform
