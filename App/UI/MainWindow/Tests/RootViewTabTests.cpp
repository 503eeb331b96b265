/*
 * Pins down the text form of the main window's tabs: their order, the conversion in both
 * directions, and that a wrong capital, a leading space or an empty text gives no tab.
 */
#include <gtest/gtest.h>

#include "UI/MainWindow/RootViewTab.h"

TEST(RootViewTab, RawValuesRoundTripInTabOrder) {
    const QList<RootViewTab> tabs = allRootViewTabs();
    // Asserted, not just expected: the loop indexes expected by positions in tabs, so a longer
    // list must stop here.
    ASSERT_EQ(tabs, (QList<RootViewTab>{RootViewTab::home, RootViewTab::settings, RootViewTab::about}));
    const QStringList expected{QStringLiteral("home"), QStringLiteral("settings"), QStringLiteral("about")};
    for (qsizetype index = 0; index < tabs.size(); ++index) {
        EXPECT_EQ(rawValue(tabs[index]), expected[index]);
        EXPECT_EQ(rootViewTabFromRawValue(expected[index]), tabs[index]);
    }
}

TEST(RootViewTab, OtherTextsGiveNoTab) {
    for (const QString& text : {QStringLiteral("Home"), QStringLiteral(""), QStringLiteral(" about")}) {
        EXPECT_EQ(rootViewTabFromRawValue(text), std::nullopt) << text.toStdString();
    }
}
