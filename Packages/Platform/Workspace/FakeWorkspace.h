#pragma once

#include <QHash>
#include <QMutex>
#include <QStringList>

#include "Platform/Workspace/Workspace.h"

namespace Platform {

// A workspace for tests: its state is what the test sets, and each scripted step posts the notification
// the live workspace would.
class FakeWorkspace : public Workspace {
    Q_OBJECT

public:
    FakeWorkspace() = default;

    // The application with this identifier and name, in its own made-up process.
    static RunningApplication application(const QString& bundleIdentifier, const QString& name,
                                          ActivationPolicy policy = ActivationPolicy::Regular);

    // Adds the application to the running ones and posts its launch.
    void launch(const RunningApplication& application);
    // Makes the application frontmost and posts its activation (again, if it already was in front).
    void activate(const RunningApplication& application);
    void deactivate(const RunningApplication& application);
    // Removes the application from the running ones and posts its termination.
    void terminate(const RunningApplication& application);
    // Posts a notification as given, also one that names no application.
    void postNotification(const WorkspaceNotification& notification);

    void setFrontmostApplication(std::optional<RunningApplication> application);
    void setRunningApplications(const QList<RunningApplication>& applications);
    void addInstalledApplication(const QString& bundleIdentifier, const QString& desktopFilePath);
    void setLaunchStatus(LaunchStatus status);
    // The desktop files launched so far, in order.
    QStringList launchedApplications() const;

    std::optional<RunningApplication> frontmostApplication() const override;
    QList<RunningApplication> runningApplications() const override;
    std::optional<QString> locateApplication(const QString& bundleIdentifier) const override;
    LaunchStatus launchApplication(const QString& desktopFilePath) override;
    ActivationPolicy activationPolicy() const override;
    void setActivationPolicy(ActivationPolicy policy) override;

private:
    mutable QMutex m_mutex;
    std::optional<RunningApplication> m_frontmost;
    QList<RunningApplication> m_running;
    QHash<QString, QString> m_installed;
    LaunchStatus m_launchStatus = LaunchStatus::Launched;
    QStringList m_launched;
    ActivationPolicy m_policy = ActivationPolicy::Regular;
};

} // namespace Platform
