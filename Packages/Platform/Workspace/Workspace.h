#pragma once

#include <memory>
#include <optional>

#include <QList>
#include <QObject>
#include <QString>

#include "Platform/Workspace/ActivationPolicy.h"
#include "Platform/Workspace/RunningApplication.h"
#include "Platform/Workspace/WorkspaceNotification.h"

namespace Platform {

enum class LaunchStatus { Launched, NotFound, InvalidCommand, StartFailed };

// The desktop session as Quillet sees it: which applications run and which is in front, the four
// application notifications, starting applications, and our own place in the task bar.
// Queries may be called from any thread; notifications arrive on the main thread.
class Workspace : public QObject {
    Q_OBJECT

public:
    ~Workspace() override;

    // The live workspace unless one was set; created on first request.
    static std::shared_ptr<Workspace> shared();
    // Start-up and tests put a workspace in place; nullptr lets the next request create the live one.
    static void setShared(std::shared_ptr<Workspace> workspace);

    virtual std::optional<RunningApplication> frontmostApplication() const = 0;
    virtual QList<RunningApplication> runningApplications() const = 0;

    // The desktop file of the application with this identifier, or nothing when none is installed.
    virtual std::optional<QString> locateApplication(const QString& bundleIdentifier) const = 0;
    // Starts the application of a desktop file as a detached process, without bringing it to the front.
    virtual LaunchStatus launchApplication(const QString& desktopFilePath) = 0;

    virtual ActivationPolicy activationPolicy() const = 0;
    virtual void setActivationPolicy(ActivationPolicy policy) = 0;

signals:
    void applicationLaunched(const Platform::WorkspaceNotification& notification);
    void applicationActivated(const Platform::WorkspaceNotification& notification);
    void applicationDeactivated(const Platform::WorkspaceNotification& notification);
    void applicationTerminated(const Platform::WorkspaceNotification& notification);

protected:
    Workspace() = default;

    // Emits the signal that matches the notification's kind.
    void post(const WorkspaceNotification& notification);
};

} // namespace Platform
