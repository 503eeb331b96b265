#pragma once

#include <QString>

namespace Platform {
class UserDefaults;
}

// The user's choices about what the menu-bar menu shows; each is on until the user turns it off.
struct MenuBarSettings {
    static const QString showEmptyAppSectionInMenuKey;
    static const QString showEmptyGeneralSectionInMenuKey;
    static const QString showHintsKey;

    // The frontmost application's section, also when no workflow is tagged for it.
    bool showEmptyAppSectionInMenu = true;
    // The always-available section, also when no workflow is tagged as global.
    bool showEmptyGeneralSectionInMenu = true;
    // The usage hint at the end of the workflow part.
    bool showHints = true;

    // The stored values; a key without one reads as true.
    static MenuBarSettings read(const Platform::UserDefaults& defaults);

    bool operator==(const MenuBarSettings& other) const = default;
};
