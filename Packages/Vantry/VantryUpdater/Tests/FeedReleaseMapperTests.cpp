/*
 * Checks how a feed item becomes an UpdateRelease: which identifier it gets, which fields carry
 * over, which release notes win and when it counts as compatible. The tests start from a minimal
 * item tied to a fixed host, with system version 12 and app version 100, and add the fields they
 * need before mapping it. Expected values are spelled out in full, so a change in the identifier's
 * form shows up here.
 */
#include <gtest/gtest.h>

#include "Vantry/VantryUpdater/FeedReleaseMapper.h"

using Platform::SoftwareUpdate::AppcastItem;
using Platform::SoftwareUpdate::UpdateHost;

namespace {

// The space in the file name makes the identifier tests depend on the URL's encoded form, with
// %20.
const QUrl download(QStringLiteral("https://downloads.example.com/Quillet 1.2.tar.gz"));
const QUrl info(QStringLiteral("https://quillet.example.com/releases/1.2"));
const QUrl notesPage(QStringLiteral("https://quillet.example.com/notes/1.2"));

std::shared_ptr<const UpdateHost> host() {
    return std::make_shared<const UpdateHost>(UpdateHost{QStringLiteral("Debian GNU/Linux"),
                                                         QStringLiteral("12"), QStringLiteral("Quillet"),
                                                         QStringLiteral("100"), QStringLiteral("1.0")});
}

// The display version differs from the version, so an identifier built from the wrong one would
// not match.
AppcastItem item(std::optional<QUrl> file, std::optional<QUrl> page) {
    AppcastItem result;
    result.host = host();
    result.versionString = QStringLiteral("1.2");
    result.displayVersionString = QStringLiteral("1.2 (beta)");
    result.fileURL = std::move(file);
    result.infoURL = std::move(page);
    return result;
}

} // namespace

TEST(FeedReleaseMapper, Identifiers) {
    // The identifier is the version, then a bar and the file URL, or the info URL when there is no
    // file; with neither it is the version alone. The file URL wins over the info URL, so the
    // second and fourth rows expect the same identifier.
    const struct {
        std::optional<QUrl> file;
        std::optional<QUrl> page;
        QString id;
    } cases[] = {
        {std::nullopt, std::nullopt, QStringLiteral("1.2")},
        {download, std::nullopt, QStringLiteral("1.2|https://downloads.example.com/Quillet%201.2.tar.gz")},
        {std::nullopt, info, QStringLiteral("1.2|https://quillet.example.com/releases/1.2")},
        {download, info, QStringLiteral("1.2|https://downloads.example.com/Quillet%201.2.tar.gz")},
    };
    for (const auto& mapping : cases) {
        EXPECT_EQ(FeedReleaseMapper().map(item(mapping.file, mapping.page)).id().rawValue(), mapping.id);
    }
}

TEST(FeedReleaseMapper, EveryField) {
    AppcastItem full = item(download, info);
    full.date = QDateTime(QDate(2026, 12, 2), QTime(8, 30), Qt::UTC);
    full.itemDescription = QStringLiteral("## New");
    full.itemDescriptionFormat = QStringLiteral("markdown");
    full.releaseNotesURL = notesPage;
    full.isCriticalUpdate = true;
    full.isInformationOnlyUpdate = true;
    full.channel = QStringLiteral("beta");
    // The host's system version 12 lies between 11 and 13, so the expected release is compatible.
    full.minimumSystemVersion = QStringLiteral("11");
    full.maximumSystemVersion = QStringLiteral("13");
    // The description wins over the notes page.
    EXPECT_EQ(FeedReleaseMapper().map(full),
              UpdateRelease(
                  UpdateRelease::ID(QStringLiteral("1.2|https://downloads.example.com/Quillet%201.2.tar.gz")),
                  QStringLiteral("1.2"), QStringLiteral("1.2 (beta)"), full.date,
                  UpdateRelease::ReleaseNotes::embedded(QStringLiteral("## New"), QStringLiteral("markdown")),
                  true, true, QStringLiteral("beta"), QStringLiteral("11"), QStringLiteral("13"), true));

    AppcastItem remote = item(download, std::nullopt);
    remote.releaseNotesURL = notesPage;
    EXPECT_EQ(FeedReleaseMapper().map(remote).releaseNotes(), UpdateRelease::ReleaseNotes::remote(notesPage));
    // A description without a format still gives embedded notes, and the format stays empty
    // instead of getting a default.
    AppcastItem noFormat = item(download, std::nullopt);
    noFormat.itemDescription = QStringLiteral("plain");
    EXPECT_EQ(FeedReleaseMapper().map(noFormat).releaseNotes(),
              UpdateRelease::ReleaseNotes::embedded(QStringLiteral("plain"), std::nullopt));
    const UpdateRelease bare = FeedReleaseMapper().map(item(std::nullopt, std::nullopt));
    EXPECT_FALSE(bare.releaseNotes());
    EXPECT_FALSE(bare.publicationDate());
    EXPECT_FALSE(bare.channel());
    EXPECT_FALSE(bare.minimumSystemVersion());
    EXPECT_FALSE(bare.maximumSystemVersion());
    EXPECT_TRUE(bare.isCompatible());
}

TEST(FeedReleaseMapper, CompatibleOnlyWhenAllThreeChecksPass) {
    // The first row puts the three limits exactly on the host's values, 12, 12 and 100, which
    // shows that they are inclusive. The other rows move one limit just past the host, 13 above
    // 12, 11 below 12 and 101 above 100, so a single failed check is enough.
    const struct {
        std::optional<QString> minimumSystem;
        std::optional<QString> maximumSystem;
        std::optional<QString> minimumAutoupdate;
        bool compatible;
    } cases[] = {
        {QStringLiteral("12"), QStringLiteral("12"), QStringLiteral("100"), true},
        {QStringLiteral("13"), std::nullopt, std::nullopt, false},
        {std::nullopt, QStringLiteral("11"), std::nullopt, false},
        {std::nullopt, std::nullopt, QStringLiteral("101"), false},
    };
    for (const auto& check : cases) {
        AppcastItem bounded = item(download, std::nullopt);
        bounded.minimumSystemVersion = check.minimumSystem;
        bounded.maximumSystemVersion = check.maximumSystem;
        bounded.minimumAutoupdateVersion = check.minimumAutoupdate;
        EXPECT_EQ(FeedReleaseMapper().map(bounded).isCompatible(), check.compatible);
    }
}
