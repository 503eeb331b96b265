#pragma once

#include <functional>

// Shows the Dock icon while the main window or the "What's New" window is visible and hides it
// otherwise, as after a window closes. A window that has not been built counts as not visible.
class DockIconRule {
public:
    DockIconRule(std::function<bool()> isMainWindowVisible, std::function<bool()> isChangelogWindowVisible);

    // Main thread.
    void apply() const;

private:
    std::function<bool()> m_isMainWindowVisible;
    std::function<bool()> m_isChangelogWindowVisible;
};
