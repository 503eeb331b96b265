#pragma once

#include <QWindow>

namespace Platform {

// Shows one of our windows on every virtual desktop, where the window manager supports it (EWMH);
// nothing happens without X11. Call it each time the window is shown: a window manager may forget the
// choice when the window is hidden. Main thread.
void showOnAllDesktops(WId window);

} // namespace Platform
