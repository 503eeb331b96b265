#pragma once

#include <QList>

#include "tools/screens/ScreenCatalogue.h"

// The main window's screens: the Home page in its setup states and completed, the whole window, and the
// menus of its menu bar.
QList<Screen> mainWindowScreens();
