#pragma once

#include <cstddef>
#include <vector>

#include "Platform/StatusItem/MenuModel.h"

// More submenus than one menu should hold, gathered in ranges: consecutive submenus, at most `mostPerMenu` of
// them, in a submenu titled by the first and the last name, and ranges of ranges while there are more still.
// The menu is built at every showing, and a workflow tagged thousands of times would otherwise make
// thousands of submenus each time; every one stays reachable. At most `mostPerMenu` submenus stay as they
// are. `mostPerMenu` is at least 2.
std::vector<Platform::MenuItem> inSubmenuRanges(std::vector<Platform::MenuSubmenu> submenus,
                                                size_t mostPerMenu);
