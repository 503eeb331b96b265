#pragma once

#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include <QString>

#include "Platform/StatusItem/KeyEquivalent.h"

namespace Platform {

struct MenuItem;

// A chosen command runs its action on the main thread, after the menu has closed.
struct MenuCommand {
    QString title;
    std::function<void()> action;
    std::optional<KeyEquivalent> keyEquivalent = std::nullopt;
    // Tells what choosing the item does, for assistive technology.
    QString accessibilityHint = {};
};

// A line of text the user cannot choose.
struct MenuText {
    QString text;
};

struct MenuSeparator {};

struct MenuSubmenu {
    QString title;
    std::vector<MenuItem> items;
};

// A titled group: its header, then its items, inline in the enclosing menu.
struct MenuSection {
    QString title;
    std::vector<MenuItem> items;
};

// One entry of a menu as plain values, so menu content can be built and checked without a display.
// Titles and texts are shown as given.
struct MenuItem {
    std::variant<MenuCommand, MenuText, MenuSeparator, MenuSubmenu, MenuSection> content;
};

using MenuModel = std::vector<MenuItem>;

} // namespace Platform
