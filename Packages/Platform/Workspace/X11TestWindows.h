#pragma once

#include <optional>

#include <xcb/xcb.h>

#include <QByteArray>
#include <QList>

// Test double. Plays the other programs of an X session in tests: creates client windows with the properties
// a toolkit sets, and keeps the root window's EWMH properties as a window manager would.
class X11TestWindows {
public:
    X11TestWindows();
    ~X11TestWindows();

    X11TestWindows(const X11TestWindows&) = delete;
    X11TestWindows& operator=(const X11TestWindows&) = delete;

    bool isConnected() const { return m_connection != nullptr; }

    xcb_window_t createWindow(qint64 pid, const QByteArray& instance, const QByteArray& className);
    void setSkipsTaskbar(xcb_window_t window);
    // Makes it a tool window (_NET_WM_WINDOW_TYPE_UTILITY), as a toolkit does for a floating panel.
    void setUtility(xcb_window_t window);
    void setActiveWindow(xcb_window_t window);
    void setClientList(const QList<xcb_window_t>& windows);

    // The _NET_WM_STATE atoms of a window include _NET_WM_STATE_SKIP_TASKBAR.
    bool skipsTaskbar(xcb_window_t window);

    // One image of a window's _NET_WM_ICON: its ARGB pixels, row by row.
    struct Icon {
        int width = 0;
        int height = 0;
        QList<quint32> pixels;
    };
    // The images of the window's icon, as a window manager or a window list reads them; none without one.
    QList<Icon> icons(xcb_window_t window);

    // Redirects the root's substructure to this connection, as a window manager does, so requests that
    // clients send to the window manager arrive here; release() gives it back.
    void actAsWindowManager();
    void release();
    // The next _NET_WM_STATE request for a window: whether it asks to add SKIP_TASKBAR (true) or remove it.
    std::optional<bool> nextSkipTaskbarRequest(xcb_window_t window);

private:
    xcb_atom_t atom(const char* name);
    void setRootWindows(xcb_atom_t property, const QList<xcb_window_t>& windows);

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    QList<xcb_window_t> m_windows;
};
