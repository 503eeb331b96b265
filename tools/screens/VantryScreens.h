#pragma once

#include <QList>

#include "tools/screens/ScreenCatalogue.h"

// "What's New" in each state of its acknowledgement, and the update banner and update centre in theirs.
QList<Screen> releaseNotesAndUpdateScreens();
