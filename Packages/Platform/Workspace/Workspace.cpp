#include "Workspace.h"

#include <QMutex>

#include "LinuxWorkspace.h"

namespace Platform {

namespace {

struct SharedSlot {
    QMutex mutex;
    std::shared_ptr<Workspace> workspace;
};

SharedSlot& sharedSlot() {
    static SharedSlot slot;
    return slot;
}

} // namespace

Workspace::~Workspace() = default;

std::shared_ptr<Workspace> Workspace::shared() {
    SharedSlot& slot = sharedSlot();
    QMutexLocker lock(&slot.mutex);
    if (!slot.workspace) {
        slot.workspace = std::make_shared<LinuxWorkspace>();
    }
    return slot.workspace;
}

void Workspace::setShared(std::shared_ptr<Workspace> workspace) {
    SharedSlot& slot = sharedSlot();
    QMutexLocker lock(&slot.mutex);
    slot.workspace = std::move(workspace);
}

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
