#pragma once

#include <QList>

#include "tools/screens/ScreenCatalogue.h"

// The floating panel's sections, each alone in a panel-wide pane: the tag editor, the run link and the
// legacy-action notice, in their states.
QList<Screen> panelSectionScreens();
