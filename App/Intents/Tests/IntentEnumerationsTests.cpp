#include <gtest/gtest.h>

#include "Intents/IntentEnumerations.h"

TEST(IntentEnumerations, CasesInDeclarationOrder) {
    EXPECT_EQ(IntentEnumeration<MenuLevel>::allCases(),
              (QList<MenuLevel>{MenuLevel::top, MenuLevel::submenu}));
    EXPECT_EQ(IntentEnumeration<TagType>::allCases(), (QList<TagType>{TagType::app, TagType::general}));
    EXPECT_EQ(IntentEnumeration<WorkflowListType>::allCases(),
              (QList<WorkflowListType>{WorkflowListType::tagged, WorkflowListType::active,
                                       WorkflowListType::global}));
}

TEST(IntentEnumerations, RawValuesAreExactAndCaseSensitive) {
    const struct {
        QString text;
        std::optional<MenuLevel> expected;
    } cases[] = {{QStringLiteral("submenu"), MenuLevel::submenu},
                 {QStringLiteral("top"), MenuLevel::top},
                 {QStringLiteral("Submenu"), std::nullopt},
                 {QStringLiteral("TOP"), std::nullopt},
                 {QString(), std::nullopt},
                 {QStringLiteral(" top"), std::nullopt}};
    for (const auto& row : cases) {
        EXPECT_EQ(IntentEnumeration<MenuLevel>::fromRawValue(row.text), row.expected)
            << row.text.toStdString();
    }
    EXPECT_EQ(IntentEnumeration<WorkflowListType>::rawValue(WorkflowListType::global),
              QStringLiteral("global"));
    EXPECT_EQ(IntentEnumeration<TagType>::fromRawValue(QStringLiteral("general")), TagType::general);
}

TEST(IntentEnumerations, DisplayTexts) {
    EXPECT_EQ(IntentEnumeration<MenuLevel>::typeDisplayText(), QStringLiteral("Menu level"));
    EXPECT_EQ(IntentEnumeration<TagType>::displayText(TagType::app), QStringLiteral("when app"));
    EXPECT_EQ(IntentEnumeration<WorkflowListType>::displayText(WorkflowListType::global),
              QStringLiteral("always available workflows"));
}
