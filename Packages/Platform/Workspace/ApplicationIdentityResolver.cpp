#include "ApplicationIdentityResolver.h"

#include <utility>

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>

namespace Platform {

namespace {

std::optional<DesktopEntry> desktopFileAt(const QString& path, const DesktopEntryIndex& index) {
    if (path.isEmpty() || !path.endsWith(QLatin1String(".desktop"))) {
        return std::nullopt;
    }
    if (auto entry = index.applicationAt(path)) {
        return entry;
    }
    // A launcher may name a desktop file outside the application folders; its id is then its base name.
    const QString fileName = QFileInfo(path).fileName();
    const QString id = fileName.left(fileName.size() - QStringLiteral(".desktop").size());
    auto entry = DesktopEntry::read(path, id, index.locale());
    if (entry && entry->isApplication() && !entry->hidden) {
        return entry;
    }
    return std::nullopt;
}

} // namespace

ApplicationIdentityResolver::OwnApplication ApplicationIdentityResolver::OwnApplication::current() {
    return {QCoreApplication::applicationPid(), QGuiApplication::desktopFileName(),
            QGuiApplication::applicationDisplayName()};
}

ApplicationIdentityResolver::ApplicationIdentityResolver(const ProcessInspector& processes)
    : ApplicationIdentityResolver(processes, OwnApplication{}) {}

ApplicationIdentityResolver::ApplicationIdentityResolver(const ProcessInspector& processes,
                                                         OwnApplication own)
    : m_processes(processes)
    , m_own(std::move(own)) {}

bool ApplicationIdentityResolver::isOwnWindow(const WindowFacts& window) const {
    return !m_own.desktopFileID.isEmpty() && m_own.processIdentifier > 0 &&
           window.processIdentifier == m_own.processIdentifier;
}

std::optional<DesktopEntry>
ApplicationIdentityResolver::launchedDesktopFile(qint64 processIdentifier,
                                                 const DesktopEntryIndex& index) const {
    if (processIdentifier <= 0) {
        return std::nullopt;
    }
    // Children inherit the launcher's variable: a program started from a terminal would otherwise pass for
    // the terminal. GIO records the process it launched; a different process ignores the variable.
    const auto launchedPid =
        m_processes.environmentValue(processIdentifier, QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE_PID"));
    if (!launchedPid || launchedPid->toLongLong() == processIdentifier) {
        if (const auto path = m_processes.environmentValue(processIdentifier,
                                                           QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE"))) {
            if (auto entry = desktopFileAt(*path, index)) {
                return entry;
            }
        }
    }
    if (const auto hint =
            m_processes.environmentValue(processIdentifier, QStringLiteral("BAMF_DESKTOP_FILE_HINT"))) {
        return desktopFileAt(*hint, index);
    }
    return std::nullopt;
}

RunningApplication ApplicationIdentityResolver::resolve(const WindowFacts& window,
                                                        const DesktopEntryIndex& index) const {
    RunningApplication application;
    application.processIdentifier = window.processIdentifier;
    application.activationPolicy =
        window.skipsTaskbar ? ActivationPolicy::Accessory : ActivationPolicy::Regular;

    if (isOwnWindow(window)) {
        // Where no desktop file is installed, or the launcher recorded another one, the process still
        // knows who it is; an installed file only lends its localized name.
        const auto ownEntry = index.application(m_own.desktopFileID);
        application.bundleIdentifier = m_own.desktopFileID;
        application.localizedName = ownEntry ? ownEntry->name : m_own.name;
        return application;
    }
    auto entry = launchedDesktopFile(window.processIdentifier, index);
    if (!entry) {
        entry = index.applicationForWindowClass(window.classInstance, window.className);
    }
    if (entry) {
        application.bundleIdentifier = entry->id;
        application.localizedName = entry->name;
        return application;
    }

    // No desktop file: the executable names the application, else the window's class does.
    QString identifier = m_processes.executableName(window.processIdentifier);
    if (identifier.isEmpty()) {
        identifier = window.classInstance.isEmpty() ? window.className : window.classInstance;
    }
    if (identifier.isEmpty()) {
        return application;
    }
    application.bundleIdentifier = identifier;
    application.localizedName = window.className.isEmpty() ? identifier : window.className;
    return application;
}

} // namespace Platform
