#pragma once

#include <optional>

#include <QLocale>

#include "Vantry/Vantry/UpdateAvailability.h"
#include "Vantry/VantryUI/MenuBarUpdateItem.h"
#include "Vantry/VantryUI/VantryUIConfiguration.h"

// The update entry of a menu: while a check runs, a label; for an installable release, a button that
// hands the update to the host; after a failed check, a label; otherwise nothing. A host menu turns the
// item into an action of its own and calls choose() when the user picks it. Rebuilt with each menu.
class MenuBarUpdateSection {
public:
    MenuBarUpdateSection(UpdateAvailability availability, VantryUIConfiguration configuration,
                         QLocale locale = QLocale());

    std::optional<MenuBarUpdateItem> item() const;
    // The install button's action, the host's showUpdate itself; the labels do nothing.
    void choose() const;

private:
    UpdateAvailability m_availability;
    VantryUIConfiguration m_configuration;
    QLocale m_locale;
};
