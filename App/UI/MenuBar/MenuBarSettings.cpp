/*
 * Reads the three menu switches from the user defaults under fixed keys; renaming a key would lose
 * the choice stored under it.
 */
#include "MenuBarSettings.h"

#include "Platform/UserDefaults/UserDefaults.h"

const QString MenuBarSettings::showEmptyAppSectionInMenuKey = QStringLiteral("showEmptyAppSectionInMenu");
const QString MenuBarSettings::showEmptyGeneralSectionInMenuKey =
    QStringLiteral("showEmptyGeneralSectionInMenu");
const QString MenuBarSettings::showHintsKey = QStringLiteral("showHints");

MenuBarSettings MenuBarSettings::read(const Platform::UserDefaults& defaults) {
    // The values are matched to the fields by position, and swapped ones would still compile.
    return {defaults.boolForKey(showEmptyAppSectionInMenuKey, true),
            defaults.boolForKey(showEmptyGeneralSectionInMenuKey, true),
            defaults.boolForKey(showHintsKey, true)};
}
