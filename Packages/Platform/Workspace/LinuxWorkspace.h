#pragma once

#include <atomic>
#include <memory>
#include <optional>

#include <QHash>
#include <QMutex>
#include <QSocketNotifier>

#include "Platform/Workspace/ApplicationIdentityResolver.h"
#include "Platform/Workspace/DesktopEntryIndex.h"
#include "Platform/Workspace/FrontmostFollower.h"
#include "Platform/Workspace/ProcFileSystem.h"
#include "Platform/Workspace/Workspace.h"
#include "Platform/Workspace/X11Connection.h"

namespace Platform {

class TaskbarPresence;

// The workspace of an X11 session, read through EWMH: _NET_ACTIVE_WINDOW changes give activations and
// deactivations, _NET_CLIENT_LIST changes give launches and terminations. A tool window of this very
// process taking the keyboard (the floating panel while the user types in it) changes no application in
// front: it serves the application that is; nor does a moment without an active window. Without an X display
// (a Wayland-only session) it says so once in the log, knows no applications and posts nothing.
class LinuxWorkspace : public Workspace {
    Q_OBJECT

public:
    LinuxWorkspace();
    ~LinuxWorkspace() override;

    std::optional<RunningApplication> frontmostApplication() const override;
    QList<RunningApplication> runningApplications() const override;
    std::optional<QString> locateApplication(const QString& bundleIdentifier) const override;
    LaunchStatus launchApplication(const QString& desktopFilePath) override;
    ActivationPolicy activationPolicy() const override;
    void setActivationPolicy(ActivationPolicy policy) override;

private:
    void startWatching();
    void handleEvents();
    // The active window, telling a tool window (_NET_WM_WINDOW_TYPE_UTILITY) of this process.
    ActiveWindowRead readActiveWindow() const;
    QList<RunningApplication> applicationsOf(const QList<xcb_window_t>& windows, bool pruneCache) const;
    RunningApplication resolve(const WindowFacts& facts, const DesktopEntryIndex& index) const;
    // The index of the application folders, read again when they changed. Call with m_mutex held.
    const DesktopEntryIndex& currentIndex() const;

    std::unique_ptr<X11Connection> m_query;
    std::unique_ptr<X11Connection> m_events;
    QSocketNotifier* m_notifier = nullptr;
    TaskbarPresence* m_taskbar = nullptr;
    std::atomic<ActivationPolicy> m_policy = ActivationPolicy::Regular;

    ProcFileSystem m_processes;
    ApplicationIdentityResolver m_resolver;
    mutable QMutex m_mutex;
    mutable std::optional<DesktopEntryIndex> m_index;
    mutable QHash<QString, RunningApplication> m_identities;

    // Main thread only: what the last notifications told, to tell what changed.
    QList<RunningApplication> m_knownApplications;
    FrontmostFollower m_frontmost;
};

} // namespace Platform
