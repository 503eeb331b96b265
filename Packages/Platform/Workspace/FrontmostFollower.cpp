/*
 * Turns each read of the active window into the changes it implies, measured against the one
 * application remembered from earlier reads.
 */
#include "FrontmostFollower.h"

#include <utility>

namespace Platform {

FrontmostFollower::FrontmostFollower(std::optional<RunningApplication> frontmost)
    : m_frontmost(std::move(frontmost)) {}

QList<WorkspaceNotification> FrontmostFollower::follow(const ActiveWindowRead& read) {
    if (read.kind != ActiveWindowRead::Kind::Window) {
        return {};
    }
    if (m_frontmost && read.application && m_frontmost->isSameApplication(*read.application)) {
        return {};
    }
    QList<WorkspaceNotification> changes;
    if (m_frontmost) {
        changes.append({WorkspaceNotification::Kind::Deactivated, m_frontmost});
    }
    if (read.application) {
        changes.append({WorkspaceNotification::Kind::Activated, read.application});
    }
    // This also forgets the old application when the new window's is unknown, so the next known
    // one brings an activation alone.
    m_frontmost = read.application;
    return changes;
}

} // namespace Platform
