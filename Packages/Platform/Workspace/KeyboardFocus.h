#pragma once

#include <optional>

#include <QWindow>

namespace Platform {

// The window that holds the keyboard as the window manager reports it (_NET_ACTIVE_WINDOW); nothing
// without X11 or while no window does. Main thread.
std::optional<WId> activeWindow();

// Gives the keyboard to a window, ours or another program's; nothing happens without X11. Main thread.
void activateWindow(WId window);

} // namespace Platform
