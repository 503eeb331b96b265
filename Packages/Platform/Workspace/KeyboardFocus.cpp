#include "KeyboardFocus.h"

#include "Platform/Workspace/X11Connection.h"

namespace Platform {

std::optional<WId> activeWindow() {
    X11Connection* connection = X11Connection::forThisProcess();
    const std::optional<xcb_window_t> window = connection ? connection->activeWindow() : std::nullopt;
    return window ? std::optional<WId>(*window) : std::nullopt;
}

void activateWindow(WId window) {
    if (X11Connection* connection = X11Connection::forThisProcess()) {
        connection->activateWindow(static_cast<xcb_window_t>(window));
    }
}

} // namespace Platform
