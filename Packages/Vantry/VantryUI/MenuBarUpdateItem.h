#pragma once

#include <QString>

// The one item that the update section adds to a menu.
struct MenuBarUpdateItem {
    enum class Kind { label, button };

    Kind kind;
    QString title;
    // A system symbol name; empty for the install button.
    QString symbolName;

    bool operator==(const MenuBarUpdateItem& other) const = default;
};
