#pragma once

#include <QString>

namespace Platform {

// What a top-level window says about the application behind it.
struct WindowFacts {
    // _NET_WM_PID, 0 when the window does not set it.
    qint64 processIdentifier = 0;
    // The two parts of WM_CLASS.
    QString classInstance;
    QString className;
    // _NET_WM_STATE_SKIP_TASKBAR: the window keeps out of the task bar.
    bool skipsTaskbar = false;
    // _NET_WM_WINDOW_TYPE_UTILITY: a tool window beside the program's main work, such as a floating panel.
    bool isUtility = false;
};

} // namespace Platform
