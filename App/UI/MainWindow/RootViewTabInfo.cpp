/*
 * Describes a tab for the tab bar and the window: a localized label, a symbol name and a preferred
 * size.
 */
#include "RootViewTabInfo.h"

#include "Plinth/Localization/Localized.h"

RootViewTabInfo tabInfo(RootViewTab tab, bool isFolderAccessGranted) {
    switch (tab) {
    // The grant picks the label alone; symbol and size are shared, so granting the folder renames
    // the tab without asking for another window size.
    case RootViewTab::home:
        return {
            isFolderAccessGranted
                ? localized("app.tab.home.howTo", "HowTo",
                            "Main window tab that explains how to use Quillet once setup is complete.")
                : localized("app.tab.home.setup", "Setup",
                            "Main window tab that leads through the permissions while setup is incomplete."),
            QStringLiteral("house"), 750, 650};
    case RootViewTab::settings:
        return {localized("app.tab.settings", "Settings", "Main window tab with the settings."),
                QStringLiteral("gear"), 620, 650};
    case RootViewTab::about:
        return {localized("app.tab.about", "About", "Main window tab about Quillet."),
                QStringLiteral("info.circle"), 620, 500};
    }
    // Reached only by a value outside the enum: empty texts and a size of 0 by 0.
    return {};
}
