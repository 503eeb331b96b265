#pragma once

#include <QByteArray>
#include <QProcess>

namespace TestSupport {

// A window manager of the test's own on its display (openbox), as a desktop has one: it decides which
// window gets the keyboard, sets _NET_ACTIVE_WINDOW and draws frames. Stopped when it goes.
class WindowManager {
public:
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // It runs and manages the display's windows.
    bool isRunning() const { return m_started; }
    // What it printed so far.
    QByteArray output() { return m_process.readAll(); }

private:
    QProcess m_process;
    bool m_started = false;
};

} // namespace TestSupport
