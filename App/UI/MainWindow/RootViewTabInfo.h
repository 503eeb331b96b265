#pragma once

#include <QString>

#include "UI/MainWindow/RootViewTab.h"

// What a tab shows in the tab bar and how big the window is while it is selected. The page itself is
// chosen by the root view.
struct RootViewTabInfo {
    QString label;
    QString systemImage;
    // The window's size while the tab is selected.
    int preferredWidth = 0;
    int preferredHeight = 0;
};

// The Home tab reads "Setup" while the Shortcuts folder is not granted, "HowTo" once it is.
RootViewTabInfo tabInfo(RootViewTab tab, bool isFolderAccessGranted);
