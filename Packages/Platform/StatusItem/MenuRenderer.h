#pragma once

#include "Platform/StatusItem/MenuModel.h"

class QMenu;

namespace Platform {

// Fills the menu with the model, replacing everything it held before: commands become actions with their
// shortcut, texts and section headers disabled actions, separators separators, submenus child menus.
void renderMenu(const MenuModel& model, QMenu& menu);

} // namespace Platform
