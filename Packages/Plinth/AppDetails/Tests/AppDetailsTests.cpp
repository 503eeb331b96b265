/*
 * Checks the defaults, formats and fallbacks of the application facts. Most tests pass a bundle or
 * value straight to the uncached overloads, with bundles built from an Info.plist written under
 * the current test home. The last test reads the cached facts of the running process instead, so
 * its result depends on the main bundle the test program runs with.
 */
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "Platform/PropertyList/PropertyList.h"
#include "Plinth/AppDetails/AppDetails.h"
#include "Plinth/AppDetails/BundleInfo.h"
#include "TestSupport/TemporaryHome.h"

using Platform::Bundle;

namespace {

// Each call writes to the same path and replaces the previous Info.plist, so a test that needs two
// bundles finishes its checks on the first before it makes the second.
Bundle bundleWith(const QVariantMap& info) {
    const QString folder = TestSupport::currentHome().path() + QStringLiteral("/bundle");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/Info.plist"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*Platform::PropertyList::serialize(info, Platform::PropertyList::Format::Xml));
    // Closing writes out what QFile still buffers, so the bundle made next finds the complete
    // file.
    file.close();
    return Bundle(folder, QString());
}

} // namespace

TEST(AppDetails, MissingOrMistypedEntriesTakeTheirDefaults) {
    // Covers both ways to a default: the name is a number and the build a boolean, while the
    // identifier and short version are absent. Values of the wrong type are not converted to text.
    const Bundle bundle =
        bundleWith({{QStringLiteral("CFBundleName"), qint64(3)}, {QStringLiteral("CFBundleVersion"), true}});
    EXPECT_EQ(AppDetails::bundleIdentifier(bundle), QStringLiteral("notABundle"));
    EXPECT_EQ(AppDetails::appName(bundle), QStringLiteral("unknown"));
    EXPECT_EQ(BundleInfo::shortVersion(bundle), QStringLiteral("0.0.0"));
    EXPECT_EQ(AppDetails::buildNumber(bundle), QStringLiteral("0"));
    EXPECT_EQ(AppDetails::versionWithBuild(bundle), QStringLiteral("0.0.0 (0)"));
}

TEST(AppDetails, PresentEntriesAreUsedAsTheyStand) {
    const Bundle bundle =
        bundleWith({{QStringLiteral("CFBundleIdentifier"), QStringLiteral("org.example.App")},
                    {QStringLiteral("CFBundleName"), QStringLiteral("My App")},
                    {QStringLiteral("CFBundleShortVersionString"), QStringLiteral(" 2.1 ")},
                    {QStringLiteral("CFBundleVersion"), QStringLiteral("77")}});
    EXPECT_EQ(AppDetails::bundleIdentifier(bundle), QStringLiteral("org.example.App"));
    EXPECT_EQ(AppDetails::appName(bundle), QStringLiteral("My App"));
    // The spaces around " 2.1 " are not trimmed, so its trailing space and the one before the
    // bracket stand side by side.
    EXPECT_EQ(AppDetails::versionWithBuild(bundle), QStringLiteral(" 2.1  (77)"));
}

TEST(AppDetails, ProcessDescriptionNamesTheBundleVersionAndProcess) {
    const Bundle empty = bundleWith({});
    EXPECT_EQ(BundleInfo::processDescription(empty),
              QStringLiteral("notABundle / 0.0.0 (0) / PID: %1").arg(static_cast<qint64>(::getpid())));

    const Bundle full = bundleWith({{QStringLiteral("CFBundleIdentifier"), QStringLiteral("org.example.App")},
                                    {QStringLiteral("CFBundleShortVersionString"), QStringLiteral("1.2")},
                                    {QStringLiteral("CFBundleVersion"), QStringLiteral("9")}});
    EXPECT_EQ(BundleInfo::processDescription(full),
              QStringLiteral("org.example.App / 1.2 (9) / PID: %1").arg(static_cast<qint64>(::getpid())));
}

TEST(AppDetails, PreviewOnlyForExactlyOne) {
    // "01" and "1 " would pass a numeric or trimmed comparison; they are here to hold the rule to
    // the exact byte.
    const struct {
        std::optional<QByteArray> value;
        bool expected;
    } cases[] = {{std::nullopt, false},     {QByteArray("1"), true}, {QByteArray("true"), false},
                 {QByteArray("01"), false}, {QByteArray(""), false}, {QByteArray("1 "), false}};
    for (const auto& row : cases) {
        // The unset row has no value to print, so it gets a label instead of dereferencing an
        // empty optional.
        EXPECT_EQ(AppDetails::isRunningInPreview(row.value), row.expected)
            << (row.value ? row.value->toStdString() : "<unset>");
    }
}

TEST(AppDetails, BuildDateFallsBackToNowWithoutSources) {
    const QDateTime before = QDateTime::currentDateTime();
    // This bundle has no Info.plist and no executable path, which leaves only the current time;
    // the readings before and after enclose it.
    const QDateTime date = AppDetails::buildDate(Bundle(TestSupport::currentHome().path(), QString()));
    EXPECT_GE(date, before);
    EXPECT_LE(date, QDateTime::currentDateTime());
}

TEST(AppDetails, CachedFactsComeFromTheMainBundleAndNeverChange) {
    EXPECT_EQ(AppDetails::bundleIdentifier(), QStringLiteral("co.ferrowin.Quillet"));
    EXPECT_EQ(AppDetails::appName(), QStringLiteral("Quillet"));
    // Matches the shape, three dotted numbers and a numeric build, so a new version number does
    // not break the test.
    EXPECT_TRUE(AppDetails::versionWithBuild().contains(
        QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+ \\(\\d+\\)$"))));
    const QDateTime first = AppDetails::buildDate();
    qputenv("XCODE_RUNNING_FOR_PREVIEWS", "1");
    // An earlier call may already have fixed the cached value, so the test does not expect true
    // here. It only requires the same answer after the variable is removed.
    const bool preview = AppDetails::isRunningInPreview();
    qunsetenv("XCODE_RUNNING_FOR_PREVIEWS");
    EXPECT_EQ(AppDetails::isRunningInPreview(), preview);
    EXPECT_EQ(AppDetails::buildDate(), first);
    EXPECT_FALSE(AppDetails::isSandboxed());
}
