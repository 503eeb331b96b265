/*
 * Asks the window predicates afresh at each call, the second only when the first says no, so no
 * visibility is remembered that could go stale.
 */
#include "DockIconRule.h"

#include <utility>

#include "DesktopUI/DockIcon.h"

DockIconRule::DockIconRule(std::function<bool()> isMainWindowVisible,
                           std::function<bool()> isChangelogWindowVisible)
    : m_isMainWindowVisible(std::move(isMainWindowVisible))
    , m_isChangelogWindowVisible(std::move(isChangelogWindowVisible)) {}

void DockIconRule::apply() const {
    if (m_isMainWindowVisible() || m_isChangelogWindowVisible()) {
        DockIcon::show();
    } else {
        DockIcon::hide();
    }
}
