/*
 * Holds the scripted state of a workspace in memory and hands it back to whoever asks. Setters
 * change that state silently, while the scripted steps also post a notification. One mutex guards
 * the members, so a test may set state on one thread while the code under test reads it on
 * another. Readers get copies, not references into the guarded state.
 */
#include "FakeWorkspace.h"

#include <QAtomicInteger>

namespace Platform {

RunningApplication FakeWorkspace::application(const QString& bundleIdentifier, const QString& name,
                                              ActivationPolicy policy) {
    // Shared by all instances and counted up atomically, so two calls never get the same process:
    // the first gets 10000, the next 10001.
    static QAtomicInteger<qint64> nextProcess = 10000;
    RunningApplication application;
    application.processIdentifier = nextProcess.fetchAndAddRelaxed(1);
    application.bundleIdentifier = bundleIdentifier;
    application.localizedName = name;
    application.activationPolicy = policy;
    return application;
}

void FakeWorkspace::launch(const RunningApplication& application) {
    {
        QMutexLocker lock(&m_mutex);
        m_running.append(application);
    }
    // Posted after the lock is released: the mutex is not recursive, so a receiver that reads this
    // workspace during the post would otherwise deadlock.
    post({WorkspaceNotification::Kind::Launched, application});
}

void FakeWorkspace::activate(const RunningApplication& application) {
    // Neither adds the application to the running ones nor posts a deactivation of the previous
    // one; a test scripts those steps itself.
    setFrontmostApplication(application);
    post({WorkspaceNotification::Kind::Activated, application});
}

void FakeWorkspace::deactivate(const RunningApplication& application) {
    post({WorkspaceNotification::Kind::Deactivated, application});
}

// The frontmost application stays as it was, even when it is the one that ends.
void FakeWorkspace::terminate(const RunningApplication& application) {
    {
        QMutexLocker lock(&m_mutex);
        m_running.removeIf(
            [&application](const auto& other) { return other.isSameApplication(application); });
    }
    post({WorkspaceNotification::Kind::Terminated, application});
}

void FakeWorkspace::postNotification(const WorkspaceNotification& notification) {
    post(notification);
}

void FakeWorkspace::setFrontmostApplication(std::optional<RunningApplication> application) {
    QMutexLocker lock(&m_mutex);
    m_frontmost = std::move(application);
}

void FakeWorkspace::setRunningApplications(const QList<RunningApplication>& applications) {
    QMutexLocker lock(&m_mutex);
    m_running = applications;
}

void FakeWorkspace::addInstalledApplication(const QString& bundleIdentifier, const QString& desktopFilePath) {
    QMutexLocker lock(&m_mutex);
    m_installed.insert(bundleIdentifier, desktopFilePath);
}

void FakeWorkspace::setLaunchStatus(LaunchStatus status) {
    QMutexLocker lock(&m_mutex);
    m_launchStatus = status;
}

QStringList FakeWorkspace::launchedApplications() const {
    QMutexLocker lock(&m_mutex);
    return m_launched;
}

std::optional<RunningApplication> FakeWorkspace::frontmostApplication() const {
    QMutexLocker lock(&m_mutex);
    return m_frontmost;
}

QList<RunningApplication> FakeWorkspace::runningApplications() const {
    QMutexLocker lock(&m_mutex);
    return m_running;
}

std::optional<QString> FakeWorkspace::locateApplication(const QString& bundleIdentifier) const {
    QMutexLocker lock(&m_mutex);
    const auto found = m_installed.constFind(bundleIdentifier);
    if (found == m_installed.cend()) {
        return std::nullopt;
    }
    return *found;
}

LaunchStatus FakeWorkspace::launchApplication(const QString& desktopFilePath) {
    QMutexLocker lock(&m_mutex);
    // Only a successful launch is recorded. With the status set to NotFound, the list stays as it
    // was. The path is not looked up in m_installed, and no launch is posted.
    if (m_launchStatus == LaunchStatus::Launched) {
        m_launched.append(desktopFilePath);
    }
    return m_launchStatus;
}

ActivationPolicy FakeWorkspace::activationPolicy() const {
    QMutexLocker lock(&m_mutex);
    return m_policy;
}

void FakeWorkspace::setActivationPolicy(ActivationPolicy policy) {
    QMutexLocker lock(&m_mutex);
    m_policy = policy;
}

} // namespace Platform
