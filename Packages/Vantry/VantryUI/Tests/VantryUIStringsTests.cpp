/*
 * Checks how a text is looked up by key and locale in a bundle of translation tables, and how the
 * bundle itself is found. The lookups run against the real test bundle, a temporary one with a
 * broken table, and no bundle at all; where no translation can be had, the default text with its
 * argument filled in must come back. Log captures check that a broken table or a missing bundle is
 * reported once.
 */
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Platform/UnifiedLog/LogCapture.h"
#include "Vantry/VantryUI/VantryUIStrings.h"

namespace {

const QLocale german(QLocale::German, QLocale::Germany);
const QLocale english(QLocale::English, QLocale::UnitedStates);

} // namespace

TEST(VantryUIStrings, AGermanViewLocaleInAnEnglishProcessGivesTheGermanText) {
    // The process default is English while the lookup asks for German, so a lookup that went by
    // the default would give "Mark as read" and fail.
    QLocale::setDefault(english);
    const VantryUIStrings strings(QStringLiteral(QUILLET_VANTRY_UI_BUNDLE));
    EXPECT_EQ(strings.text(QStringLiteral("changelog.footer.action.markAsRead"),
                           QStringLiteral("Mark as read"), "", german),
              QStringLiteral("Als gelesen markieren"));
    EXPECT_EQ(strings.text(QStringLiteral("changelog.header.whatsNew"), QStringLiteral("What's New in %1"),
                           "", german, QStringLiteral("Quillet")),
              QStringLiteral("Neu in Quillet"));
    EXPECT_EQ(strings.text(QStringLiteral("changelog.footer.action.markAsRead"),
                           QStringLiteral("Mark as read"), "", english),
              QStringLiteral("Mark as read"));
}

TEST(VantryUIStrings, TheTwoCheckingKeysKeepTheirOwnTranslations) {
    const VantryUIStrings strings(QStringLiteral(QUILLET_VANTRY_UI_BUNDLE));
    // Both keys have the same English default, so only a lookup by key, and not by the default
    // text, can give two different German texts.
    EXPECT_NE(strings.text(QStringLiteral("updates.menu.checking"), QStringLiteral("Checking for Updates"),
                           "", german),
              strings.text(QStringLiteral("updates.banner.checking"), QStringLiteral("Checking for Updates"),
                           "", german));
}

TEST(VantryUIStrings, AMissingKeyGivesTheDefaultWithItsArgument) {
    const VantryUIStrings strings(QStringLiteral(QUILLET_VANTRY_UI_BUNDLE));
    EXPECT_EQ(strings.text(QStringLiteral("changelog.header.notInAnyTable"), QStringLiteral("Version %1"), "",
                           german, QStringLiteral("2.1")),
              QStringLiteral("Version 2.1"));
}

TEST(VantryUIStrings, ABundleWithoutAUsableTableGivesTheDefaults) {
    QTemporaryDir bundle;
    ASSERT_TRUE(bundle.isValid());
    QFile table(QDir(bundle.path()).filePath(QStringLiteral("de.json")));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    // The bracket is never closed, so this does not parse as JSON, and a repaired version would
    // still be an array and not an object.
    table.write("[\"not an object\"");
    // Closing writes out the buffered bytes, so the table is on disk before the strings read it.
    table.close();
    // The capture starts before the strings are made, so it catches the message whether the table
    // is read at construction or at the first lookup.
    Platform::UnifiedLog::LogCapture log;
    const VantryUIStrings strings(bundle.path());
    EXPECT_EQ(strings.text(QStringLiteral("updates.menu.checkFailed"), QStringLiteral("Update Check Failed"),
                           "", german),
              QStringLiteral("Update Check Failed"));
    EXPECT_EQ(log.messages("VantryUIStrings").size(), 1);
}

TEST(VantryUIStrings, TheBundleIsFoundInTheFirstFolderThatHoldsIt) {
    QTemporaryDir first;
    QTemporaryDir second;
    ASSERT_TRUE(QDir(second.path()).mkdir(QStringLiteral("Vantry_VantryUI.bundle")));
    // Only the second folder holds the bundle here. Once the first one has it too, the order of
    // the list decides and the first wins.
    EXPECT_EQ(VantryUIStrings::findBundle({first.path(), second.path()}),
              QDir(second.path()).filePath(QStringLiteral("Vantry_VantryUI.bundle")));
    ASSERT_TRUE(QDir(first.path()).mkdir(QStringLiteral("Vantry_VantryUI.bundle")));
    EXPECT_EQ(VantryUIStrings::findBundle({first.path(), second.path()}),
              QDir(first.path()).filePath(QStringLiteral("Vantry_VantryUI.bundle")));
    // When none of the folders holds the bundle, the result is no value rather than a path that
    // does not exist.
    EXPECT_EQ(VantryUIStrings::findBundle({QString(), QStringLiteral("/nonexistent")}), std::nullopt);
}

TEST(VantryUIStrings, WithoutABundleTheTextsAreTheDefaultsAndTheLossIsLogged) {
    QTemporaryDir resources;
    Platform::UnifiedLog::LogCapture log;
    const std::optional<QString> bundle = VantryUIStrings::locateBundle({resources.path()});
    EXPECT_EQ(bundle, std::nullopt);
    ASSERT_EQ(log.messages("VantryUIStrings").size(), 1);
    // The message has to name the folder that was searched.
    EXPECT_TRUE(log.messages("VantryUIStrings").first().contains(resources.path()));

    // The empty result is passed straight on: strings without a bundle still work, and "Install
    // Version %1" with 2.1 becomes "Install Version 2.1" even for the German locale.
    const VantryUIStrings strings(bundle);
    EXPECT_EQ(strings.text(QStringLiteral("updates.menu.installVersion"),
                           QStringLiteral("Install Version %1"), "", german, QStringLiteral("2.1")),
              QStringLiteral("Install Version 2.1"));
}
