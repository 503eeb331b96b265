/*
 * These tests check how a Bundle reads Info.plist entries and finds resources. The first two cases
 * build one over a folder in the test's temporary home, with and without a property list in it.
 * The last reads the main bundle, so its result depends on what the build generated.
 */
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "Platform/Bundle/Bundle.h"
#include "Platform/PropertyList/PropertyList.h"
#include "TestSupport/TemporaryHome.h"

using Platform::Bundle;

namespace {

// The local QFile closes on return, which flushes the property list to disk before the caller
// hands the folder to a Bundle.
QString writeBundle(const QVariantMap& info) {
    const QString folder = TestSupport::currentHome().path() + QStringLiteral("/bundle");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/Info.plist"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*Platform::PropertyList::serialize(info, Platform::PropertyList::Format::Xml));
    return folder;
}

} // namespace

TEST(Bundle, ReadsTextEntriesAndTreatsOtherTypesAsMissing) {
    // CFBundleName holds the number 7 instead of text, so the same key must be missing from
    // infoText() yet readable through infoValue().
    const Bundle bundle(
        writeBundle({{QStringLiteral("CFBundleIdentifier"), QStringLiteral("org.example.Test")},
                     {QStringLiteral("CFBundleName"), qint64(7)}}),
        QString());
    EXPECT_EQ(bundle.bundleIdentifier(), QStringLiteral("org.example.Test"));
    EXPECT_FALSE(bundle.infoText(QStringLiteral("CFBundleName")).has_value());
    EXPECT_EQ(bundle.infoValue(QStringLiteral("CFBundleName"))->toLongLong(), 7);
    EXPECT_FALSE(bundle.infoValue(QStringLiteral("Missing")).has_value());
    EXPECT_TRUE(bundle.resourcePath(QStringLiteral("Info.plist")).has_value());
    EXPECT_FALSE(bundle.resourcePath(QStringLiteral("Nothing.md")).has_value());
}

TEST(Bundle, WithoutInfoPlistEveryEntryIsMissing) {
    // The home folder itself serves as the bundle here; writeBundle() would put its Info.plist one
    // level deeper.
    const Bundle bundle(TestSupport::currentHome().path(), QString());
    EXPECT_FALSE(bundle.bundleIdentifier().has_value());
    EXPECT_FALSE(bundle.resourcePath(QStringLiteral("Info.plist")).has_value());
}

TEST(Bundle, MainBundleIsTheBuildTreesGeneratedOne) {
    const Bundle& bundle = Bundle::main();
    EXPECT_EQ(bundle.bundleIdentifier(), QStringLiteral("co.ferrowin.Quillet"));
    EXPECT_EQ(bundle.infoText(QStringLiteral("CFBundleName")), QStringLiteral("Quillet"));
    EXPECT_TRUE(bundle.infoText(QStringLiteral("QuilletSupportEmail")).has_value());
}
