/*
 * Keeps the process-wide workspace in one locked slot, filled with a LinuxWorkspace on request
 * when nothing is set, and turns notifications into the matching Qt signals.
 */
#include "Workspace.h"

#include "Platform/Workspace/LinuxWorkspace.h"
#include "Plinth/CustomProtocols/SharedInstance.h"

namespace Platform {

namespace {

LockedSharedInstance<Workspace>& sharedSlot() {
    static LockedSharedInstance<Workspace> slot;
    return slot;
}

} // namespace

Workspace::~Workspace() = default;

std::shared_ptr<Workspace> Workspace::shared() {
    return sharedSlot().get([] { return std::make_shared<LinuxWorkspace>(); });
}

void Workspace::setShared(std::shared_ptr<Workspace> workspace) {
    sharedSlot().set(std::move(workspace));
}

// The switch has no default, so a kind added to the enum without a case here would emit nothing;
// compilers can warn about the gap.
void Workspace::post(const WorkspaceNotification& notification) {
    switch (notification.kind) {
    case WorkspaceNotification::Kind::Launched:
        emit applicationLaunched(notification);
        break;
    case WorkspaceNotification::Kind::Activated:
        emit applicationActivated(notification);
        break;
    case WorkspaceNotification::Kind::Deactivated:
        emit applicationDeactivated(notification);
        break;
    case WorkspaceNotification::Kind::Terminated:
        emit applicationTerminated(notification);
        break;
    }
}

} // namespace Platform
