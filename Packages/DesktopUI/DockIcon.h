#pragma once

// Shows or hides the application's task-bar presence by switching the workspace's activation policy:
// regular while one of our windows is open, accessory (tray only) otherwise. It keeps no state of its
// own and counts no callers; the last call wins. Main thread.
class DockIcon {
public:
    DockIcon() = delete;

    static bool isVisible();
    static void show();
    static void hide();
};
