#include "AllDesktops.h"

#include <memory>

#include "Platform/Workspace/X11Connection.h"

namespace Platform {

void showOnAllDesktops(WId window) {
    // One connection for the process, opened on first use; none without an X display.
    static const std::unique_ptr<X11Connection> connection = X11Connection::open();
    if (connection) {
        connection->setOnAllDesktops(static_cast<xcb_window_t>(window));
    }
}

} // namespace Platform
