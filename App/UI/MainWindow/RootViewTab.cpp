/*
 * Gives the tabs their raw texts and finds a tab from its text by trying rawValue() on each entry
 * of allRootViewTabs(), so a tab missing from that list could be written but never read back.
 */
#include "RootViewTab.h"

QList<RootViewTab> allRootViewTabs() {
    return {RootViewTab::home, RootViewTab::settings, RootViewTab::about};
}

QString rawValue(RootViewTab tab) {
    switch (tab) {
    case RootViewTab::home:
        return QStringLiteral("home");
    case RootViewTab::settings:
        return QStringLiteral("settings");
    case RootViewTab::about:
        return QStringLiteral("about");
    }
    return {};
}

std::optional<RootViewTab> rootViewTabFromRawValue(const QString& text) {
    for (const RootViewTab tab : allRootViewTabs()) {
        if (rawValue(tab) == text) {
            return tab;
        }
    }
    return std::nullopt;
}
