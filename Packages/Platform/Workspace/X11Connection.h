#pragma once

#include <memory>
#include <optional>

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <QList>

#include "Platform/Workspace/WindowFacts.h"

namespace Platform {

// One connection to the X server with the EWMH atoms, and the reads the workspace makes on it.
// Every request checks its own error, so nothing piles up on a connection whose events nobody reads.
class X11Connection {
public:
    // Nothing when no X display can be reached (for example in a Wayland-only session).
    static std::unique_ptr<X11Connection> open();
    // The process's own connection for its requests about its windows, opened on first use; nothing
    // without an X display. Main thread.
    static X11Connection* forThisProcess();
    ~X11Connection();

    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    xcb_connection_t* connection() const { return m_connection; }
    xcb_ewmh_connection_t* ewmh() { return &m_ewmh; }
    xcb_window_t root() const { return m_root; }
    int screenNumber() const { return m_screenNumber; }
    bool hasError() const;

    // _NET_ACTIVE_WINDOW of the root; nothing when it is unset or None.
    std::optional<xcb_window_t> activeWindow();
    // _NET_CLIENT_LIST of the root, in the window manager's order.
    QList<xcb_window_t> clientList();
    // The facts of each window, in order; nothing for a window that has gone meanwhile.
    QList<std::optional<WindowFacts>> windowFacts(const QList<xcb_window_t>& windows);

    // Asks for PropertyNotify events of the root window.
    void watchRootProperties();

    // Adds or removes _NET_WM_STATE_SKIP_TASKBAR of one of our windows: through the window manager
    // while the window is mapped, directly on the property while it is not.
    void setSkipsTaskbar(xcb_window_t window, bool skips);
    // Puts one of our windows on every desktop (_NET_WM_DESKTOP 0xFFFFFFFF): on the window itself, which
    // the window manager reads when it maps it, and as a request to the window manager while it is mapped.
    void setOnAllDesktops(xcb_window_t window);
    // Gives the keyboard to a window, ours or another program's: through the window manager where it
    // handles _NET_ACTIVE_WINDOW, else by setting the X input focus directly.
    void activateWindow(xcb_window_t window);

private:
    X11Connection(xcb_connection_t* connection, int screenNumber);
    // The running window manager names _NET_ACTIVE_WINDOW among what it supports.
    bool windowManagerActivates();

    xcb_connection_t* m_connection = nullptr;
    xcb_ewmh_connection_t m_ewmh{};
    bool m_ewmhReady = false;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    int m_screenNumber = 0;
};

} // namespace Platform
