#pragma once

#include <QList>

#include "tools/screens/ScreenCatalogue.h"

// The updater's own window for a release found, with its notes in each form and without a download.
QList<Screen> updateWindowScreens();
