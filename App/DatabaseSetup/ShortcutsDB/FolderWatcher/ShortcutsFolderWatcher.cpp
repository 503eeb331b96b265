#include "ShortcutsFolderWatcher.h"

#include <exception>
#include <memory>

#include "Concurrency/Debouncer.h"
#include "Concurrency/MainThread.h"
#include "DatabaseSetup/ShortcutsDB/FolderWatcher/ShortcutsFolderWatcherError.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "Platform/FileEvents/FileEventMonitor.h"
#include "Plinth/CustomProtocols/ErrorException.h"
#include "Plinth/CustomProtocols/SharedInstance.h"
#include "Plinth/Diagnosing/Log.h"

QUILLET_LOG_COMPONENT("ShortcutsFolderWatcher")

using Concurrency::Task;

namespace {

// The Shortcuts app writes its store in bursts; one report per burst is enough.
constexpr double quietPeriodSeconds = 3.0;

SharedInstance<ShortcutsFolderWatcher>& sharedSlot() {
    static SharedInstance<ShortcutsFolderWatcher> instance;
    return instance;
}

} // namespace

ShortcutsFolderWatcher& ShortcutsFolderWatcher::shared() {
    return *sharedSlot().get(
        [] { return std::unique_ptr<ShortcutsFolderWatcher>(new ShortcutsFolderWatcher); });
}

void ShortcutsFolderWatcher::resetSharedForTesting() {
    sharedSlot().reset();
}

ShortcutsFolderWatcher::ShortcutsFolderWatcher()
    : m_folderAccess(ShortcutsFolderAccess::shared()) {
    handleFolderAccessChange(m_folderAccess.isGranted());
    m_grantObservation.start(&m_folderAccess, &ShortcutsFolderAccess::isGrantedChanged, this,
                             [this] { handleFolderAccessChange(); });
}

ShortcutsFolderWatcher::~ShortcutsFolderWatcher() = default;

bool ShortcutsFolderWatcher::isWatcherRunning() const {
    return m_watcherTask.isValid() && !m_watcherTask.isCancelled();
}

void ShortcutsFolderWatcher::handleFolderAccessChange(std::optional<bool> isGranted) {
    if (!isGranted.value_or(m_folderAccess.isGranted())) {
        QLOG_INFO(QStringLiteral("Shortcuts folder access revoked"));
        stopWatcher();
        // A watcher that ended by itself kept the lists while access was granted; without access they go.
        m_isRunning.set(false);
        return;
    }
    QLOG_INFO(QStringLiteral("Shortcuts folder access granted"));
    startWatcher();
}

void ShortcutsFolderWatcher::startWatcher() {
    if (isWatcherRunning()) {
        QLOG_INFO(QStringLiteral("Watcher is already active"));
        return;
    }
    m_watcherTask = watch().boundTo(this);
}

void ShortcutsFolderWatcher::stopWatcher() {
    if (!isWatcherRunning()) {
        return;
    }
    QLOG_INFO(QStringLiteral("Stopping watcher"));
    // Ends the monitor loop; the folder access stops once the loop has returned.
    m_watcherTask.cancel();
    m_isRunning.set(false);
}

Task<void> ShortcutsFolderWatcher::watch() {
    // The task begins after startWatcher() has stored it, as a detached task would.
    co_await Concurrency::yield();
    if (Concurrency::isCancelled()) {
        co_return;
    }
    QLOG_INFO(QStringLiteral("Starting watcher"));
    stampLastModifiedAt();
    m_isRunning.set(true);
    try {
        co_await m_folderAccess.withFolderAccessAsync([this] { return monitorFolder(); });
    } catch (const std::exception&) {
        // An unprovable folder or a failed monitor has been dealt with where it happened.
    }
    if (!Concurrency::isCancelled()) {
        // Nothing watches any more: end as stopped, so the next grant starts a new task.
        m_watcherTask = {};
        m_isRunning.set(false);
    }
}

Task<void> ShortcutsFolderWatcher::monitorFolder() {
    std::unique_ptr<Platform::FileEventMonitor> monitor;
    try {
        monitor = Platform::FileEventMonitor::make(m_folderAccess.shortcutsFolderURL().toLocalFile());
        monitor->start();
    } catch (const ErrorException&) {
        QLOG_ERROR(QStringLiteral("Couldn't start monitor"));
        throw ErrorException(toError(ShortcutsFolderWatcherError::unableToMonitor));
    }
    const auto events = monitor->events();
    Concurrency::Debouncer quietPeriod(quietPeriodSeconds, [this] { stampLastModifiedAt(); });
    // Only the fact of a change matters, not what changed.
    while (co_await events.next()) {
        quietPeriod.request();
    }
}

void ShortcutsFolderWatcher::stampLastModifiedAt() {
    const QDateTime previous = m_lastModifiedAt.get();
    QDateTime now = QDateTime::currentDateTimeUtc();
    if (previous.isValid() && now <= previous) {
        now = previous.addMSecs(1);
    }
    m_lastModifiedAt.set(now);
}
