#pragma once

#include <functional>

#include "Platform/StatusItem/MenuModel.h"

class QMenu;

namespace Platform {

// Called with each submenu as it is made, so that it looks and behaves as the menu does.
using SubmenuPreparation = std::function<void(QMenu& submenu)>;

// Fills the menu with the model, replacing everything it held before: commands become actions with their
// shortcut, texts and section headers disabled actions, separators separators, submenus child menus. A
// submenu's items are made when it first opens, unless a command in it has a key equivalent, which has to
// answer before: a menu can hold thousands of submenus and is built at every showing.
void renderMenu(const MenuModel& model, QMenu& menu, const SubmenuPreparation& prepareSubmenu = {});

} // namespace Platform
