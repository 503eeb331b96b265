/*
 * Hands the window's id to this process's X11 connection, if there is one.
 */
#include "AllDesktops.h"

#include "Platform/Workspace/X11Connection.h"

namespace Platform {

void showOnAllDesktops(WId window) {
    if (X11Connection* connection = X11Connection::forThisProcess()) {
        connection->setOnAllDesktops(static_cast<xcb_window_t>(window));
    }
}

} // namespace Platform
