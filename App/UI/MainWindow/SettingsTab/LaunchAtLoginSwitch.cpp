/*
 * Mirrors the login item registration in a cached flag and signals when the two part. A change
 * from the switch goes to LoginItems and is then read back; a change from elsewhere arrives
 * through the file watcher, whose signals first renew the watches and then reread the
 * registration.
 */
#include "LaunchAtLoginSwitch.h"

#include <QDir>
#include <QFileInfo>

#include "Platform/LoginItems/LoginItems.h"
#include "Plinth/Diagnosing/Log.h"

QUILLET_LOG_COMPONENT("LaunchAtLoginSwitch")

LaunchAtLoginSwitch::LaunchAtLoginSwitch(std::shared_ptr<Platform::LoginItems> loginItems,
                                         QString watchedEntryPath, QObject* parent)
    : QObject(parent)
    , m_loginItems(std::move(loginItems))
    , m_entryPath(std::move(watchedEntryPath))
    , m_enabled(m_loginItems->isEnabled()) {
    if (!m_entryPath.isEmpty()) {
        // The watches are renewed on each event because it may have created or removed the entry
        // or a folder above it, and QFileSystemWatcher drops a path that is removed.
        connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
            watch();
            refresh();
        });
        connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] {
            watch();
            refresh();
        });
        watch();
    }
}

LaunchAtLoginSwitch::~LaunchAtLoginSwitch() = default;

void LaunchAtLoginSwitch::setEnabled(bool enabled) {
    if (const auto failure = m_loginItems->setEnabled(enabled)) {
        QLOG_ERROR_WITH(*failure, QStringLiteral("Failed to change the launch at login registration"));
        setError(failure->description());
    } else {
        setError(QString());
    }
    // Read back rather than taken from the argument, so the flag stays true to the registration
    // when the change failed.
    m_enabled = m_loginItems->isEnabled();
    emit enabledChanged();
}

void LaunchAtLoginSwitch::refresh() {
    const bool enabled = m_loginItems->isEnabled();
    // A watched folder also reports changes to its other files; those end here without a signal.
    if (enabled == m_enabled) {
        return;
    }
    m_enabled = enabled;
    emit enabledChanged();
}

// The autostart folder may not exist yet: its nearest existing parent is watched until it does. The entry
// itself is watched too, as an edit in place (Hidden=true) changes no folder.
void LaunchAtLoginSwitch::watch() {
    QStringList wanted;
    if (QFileInfo::exists(m_entryPath)) {
        wanted.append(m_entryPath);
    }
    QString folder = QFileInfo(m_entryPath).absolutePath();
    // For /a/b/c.desktop with /a/b missing this stops at /a. Creating b then changes /a, and the
    // next watch() moves on to /a/b. The root check ends the climb at the latest there.
    while (!QFileInfo(folder).isDir() && folder != QDir::rootPath()) {
        folder = QFileInfo(folder).absolutePath();
    }
    wanted.append(folder);
    // Only the difference is applied. An entry the watcher dropped because it was replaced is no
    // longer listed here, so it is added again.
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    for (const QString& path : watched) {
        if (!wanted.contains(path)) {
            m_watcher.removePath(path);
        }
    }
    for (const QString& path : wanted) {
        if (!watched.contains(path)) {
            m_watcher.addPath(path);
        }
    }
}

void LaunchAtLoginSwitch::setError(const QString& error) {
    if (m_error == error) {
        return;
    }
    m_error = error;
    emit errorChanged();
}
