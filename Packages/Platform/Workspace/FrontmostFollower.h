#pragma once

#include <optional>

#include <QList>

#include "Platform/Workspace/RunningApplication.h"
#include "Platform/Workspace/WorkspaceNotification.h"

namespace Platform {

// What one read of the session's active window found.
struct ActiveWindowRead {
    enum class Kind {
        // No window is active: the window manager is between two windows.
        None,
        // A tool window of this very process, such as the floating panel while the user types in it.
        OwnToolWindow,
        Window,
    };

    Kind kind = Kind::None;
    // The window's application, when its facts could be read.
    std::optional<RunningApplication> application;
};

// Follows the application in front through reads of the active window and tells what each read changed.
// A moment without an active window and our own tool window taking the keyboard change nothing: the next
// other window decides, so an application whose windows hand the focus between them stays in front.
class FrontmostFollower {
public:
    explicit FrontmostFollower(std::optional<RunningApplication> frontmost = std::nullopt);

    // The deactivation of the application that was in front, then the activation of the new one; nothing
    // when the same application is still in front.
    QList<WorkspaceNotification> follow(const ActiveWindowRead& read);

    const std::optional<RunningApplication>& frontmost() const { return m_frontmost; }

private:
    std::optional<RunningApplication> m_frontmost;
};

} // namespace Platform
