/*
 * Reads the three menu switches from the user defaults, each under its own key.
 */
#include "MenuBarSettings.h"

#include "UserDefaults.h"

const QString MenuBarSettings::showEmptyAppSectionInMenuKey = QStringLiteral("showEmptyAppSectionInMenu");
const QString MenuBarSettings::showEmptyGeneralSectionInMenuKey =
    QStringLiteral("showEmptyGeneralSectionInMenu");
const QString MenuBarSettings::showHintsKey = QStringLiteral("showHints");

namespace {

// Presence is tested first, so that a key never stored gives true while a stored false stays
// false.
bool readOnByDefault(const Platform::UserDefaults& defaults, const QString& key) {
    return defaults.objectForKey(key) ? defaults.boolForKey(key) : true;
}

} // namespace

// The values are passed by position and are all bool, so a swapped pair would still compile.
MenuBarSettings MenuBarSettings::read(const Platform::UserDefaults& defaults) {
    return {readOnByDefault(defaults, showEmptyAppSectionInMenuKey),
            readOnByDefault(defaults, showEmptyGeneralSectionInMenuKey),
            readOnByDefault(defaults, showHintsKey)};
}
