/*
 * Checks the feed parser with small feeds, mostly built by FeedFixtures, and then the version
 * checks of an item. The parser tests compare the fields read, the log lines for skipped items or
 * the error for a refused feed. They pin down one distinction: a bad item costs only itself, while
 * a malformed feed or one over a limit yields no appcast at all. The last test fills AppcastItem
 * directly, without the parser.
 */
#include <gtest/gtest.h>

#include "Platform/SoftwareUpdate/AppcastParser.h"
#include "Platform/SoftwareUpdate/Tests/FeedFixtures.h"
#include "Platform/UnifiedLog/LogCapture.h"

using namespace Platform::SoftwareUpdate;

namespace {

// Most tests leave `error` null, so the parser has to cope without a place for the reason.
std::optional<Appcast> parse(const QByteArray& feed, QString* error = nullptr) {
    return AppcastParser(FeedFixtures::host()).parse(feed, error);
}

} // namespace

TEST(AppcastParser, ReadsEveryFieldOfAnItem) {
    // FeedFixtures::feed() declares the q: prefix used here; without that declaration the feed
    // would not be well-formed XML.
    const auto appcast = parse(FeedFixtures::feed({R"(<item>
      <title>Quillet 1.2</title>
      <link>https://quillet.example.com/releases/1.2</link>
      <q:version>120</q:version>
      <q:shortVersionString>1.2</q:shortVersionString>
      <pubDate>Wed, 02 Dec 2026 09:30:00 +0100</pubDate>
      <description q:format="markdown"><![CDATA[## What's new
- Tags <b>bold</b>]]></description>
      <q:releaseNotesLink>https://quillet.example.com/notes/1.2</q:releaseNotesLink>
      <q:criticalUpdate/>
      <q:channel>beta</q:channel>
      <q:minimumSystemVersion>11</q:minimumSystemVersion>
      <q:maximumSystemVersion>13</q:maximumSystemVersion>
      <q:minimumAutoupdateVersion>90</q:minimumAutoupdateVersion>
      <enclosure url="https://downloads.example.com/Quillet-1.2.tar.gz" length="5" type="application/gzip"/>
    </item>)"}));
    ASSERT_TRUE(appcast);
    // An ASSERT ends the test on failure, which keeps first() from being called on an empty list.
    ASSERT_EQ(appcast->items.size(), 1);
    const AppcastItem& item = appcast->items.first();
    EXPECT_EQ(item.title, QStringLiteral("Quillet 1.2"));
    EXPECT_EQ(item.versionString, QStringLiteral("120"));
    EXPECT_EQ(item.displayVersionString, QStringLiteral("1.2"));
    // 09:30 at +0100 is 08:30 UTC. QDateTime compares moments, so the parser may keep either form.
    EXPECT_EQ(item.date, QDateTime(QDate(2026, 12, 2), QTime(8, 30), Qt::UTC));
    // CDATA makes the <b> tags part of the text; outside it they would be child elements.
    EXPECT_EQ(item.itemDescription, QStringLiteral("## What's new\n- Tags <b>bold</b>"));
    EXPECT_EQ(item.itemDescriptionFormat, QStringLiteral("markdown"));
    EXPECT_EQ(item.releaseNotesURL, QUrl(QStringLiteral("https://quillet.example.com/notes/1.2")));
    EXPECT_EQ(item.fileURL, QUrl(QStringLiteral("https://downloads.example.com/Quillet-1.2.tar.gz")));
    EXPECT_EQ(item.infoURL, QUrl(QStringLiteral("https://quillet.example.com/releases/1.2")));
    EXPECT_TRUE(item.isCriticalUpdate);
    EXPECT_FALSE(item.isInformationOnlyUpdate);
    EXPECT_EQ(item.channel, QStringLiteral("beta"));
    EXPECT_EQ(item.minimumSystemVersion, QStringLiteral("11"));
    EXPECT_EQ(item.maximumSystemVersion, QStringLiteral("13"));
    EXPECT_EQ(item.minimumAutoupdateVersion, QStringLiteral("90"));
    EXPECT_EQ(item.releasePage(), item.infoURL);
}

TEST(AppcastParser, VersionsFromTheEnclosureAndItemsWithoutADownloadAreInformationOnly) {
    // The first item has its versions only on the enclosure, the second has no enclosure, and the
    // third has one but is marked informational.
    const auto appcast = parse(FeedFixtures::feed({
        R"(<item><enclosure url="https://d.example.com/a" q:version="7" q:shortVersionString="0.7"/></item>)",
        R"(<item><q:version>8</q:version><link>http://quillet.example.com/8</link></item>)",
        R"(<item><q:version>9</q:version><q:informationalUpdate/>)"
        R"(<enclosure url="https://d.example.com/b"/></item>)",
    }));
    ASSERT_TRUE(appcast);
    ASSERT_EQ(appcast->items.size(), 3);
    EXPECT_EQ(appcast->items[0].versionString, QStringLiteral("7"));
    EXPECT_EQ(appcast->items[0].displayVersionString, QStringLiteral("0.7"));
    EXPECT_FALSE(appcast->items[0].isInformationOnlyUpdate);
    // A missing date or description stays unset, which differs from an empty value.
    EXPECT_FALSE(appcast->items[0].date);
    EXPECT_FALSE(appcast->items[0].itemDescription);
    // Without a shortVersionString, the version itself, 8, is displayed.
    EXPECT_EQ(appcast->items[1].displayVersionString, QStringLiteral("8"));
    EXPECT_TRUE(appcast->items[1].isInformationOnlyUpdate);
    // An http information page is kept, but never opened from the window.
    EXPECT_EQ(appcast->items[1].infoURL, QUrl(QStringLiteral("http://quillet.example.com/8")));
    EXPECT_FALSE(appcast->items[1].releasePage());
    // The informationalUpdate element outweighs the download; the first item, with an enclosure
    // and no such element, is not information only.
    EXPECT_TRUE(appcast->items[2].isInformationOnlyUpdate);
}

TEST(AppcastParser, MalformedItemsAreSkippedAndLogged) {
    // Made before parsing, so that it captures what is logged while items are skipped.
    Platform::UnifiedLog::LogCapture log;
    // Items 101 and 106 are valid and stand among the bad ones, which shows that reading goes on
    // after a skip.
    const auto appcast = parse(FeedFixtures::feed({
        "<item><title>no version</title></item>",
        FeedFixtures::downloadItem("101"),
        "<item><q:version>102</q:version><pubDate>yesterday</pubDate></item>",
        R"(<item><q:version>103</q:version><enclosure url="http://d.example.com/plain"/></item>)",
        R"(<item><q:version>104</q:version><enclosure url="file:///usr/bin/x"/></item>)",
        R"(<item><q:version>105</q:version><q:releaseNotesLink>javascript:alert(1)</q:releaseNotesLink></item>)",
        FeedFixtures::downloadItem("106"),
    }));
    ASSERT_TRUE(appcast);
    ASSERT_EQ(appcast->items.size(), 2);
    EXPECT_EQ(appcast->items[0].versionString, QStringLiteral("101"));
    EXPECT_EQ(appcast->items[1].versionString, QStringLiteral("106"));
    const QStringList lines = log.messages("AppcastParser");
    // Seven items less the two kept leave five, with one log line each.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("Feed item 1 skipped: it has no version"));
    // Numbers start at 1 and count the kept items too: the second bad item is the third in the
    // feed.
    EXPECT_EQ(lines[1], QStringLiteral("Feed item 3 skipped: its date cannot be read"));
    // An enclosure must be https, although a plain http link is accepted in the test above.
    EXPECT_EQ(lines[2], QStringLiteral("Feed item 4 skipped: one of its addresses is not an https address"));
}

TEST(AppcastParser, MalformedFeedsFail) {
    QByteArray deep = "<rss><channel><item><q:version xmlns:q=\"x\">";
    // With rss, channel, item and q:version already open, 40 more levels make 44, over the limit
    // of 32. The elements are never closed, so the expected reason also shows that the depth is
    // checked before the end of the document is reached.
    for (int level = 0; level < 40; ++level) {
        deep += "<a>";
    }
    QList<QByteArray> manyItems;
    // The <= makes 501 items, one more than allowed.
    for (int index = 0; index <= AppcastParser::maximumItems; ++index) {
        manyItems.append("<item><q:version>1</q:version></item>");
    }
    QByteArray large = FeedFixtures::feed({FeedFixtures::downloadItem("101")});
    // Spaces before <channel> are harmless in XML, so size is the only thing wrong here. They
    // alone fill the 1048576 bytes, and the feed around them takes it over the limit.
    large.insert(large.indexOf("<channel>"), QByteArray(AppcastParser::maximumFeedBytes, ' '));
    // Only the start of each reason is compared, so any detail after it may vary. The numbers in
    // the texts repeat the parser's limits and must change along with them.
    const struct {
        const char* name;
        QByteArray feed;
        const char* reasonStart;
    } cases[] = {
        {"invalid XML", "<rss><channel><item></channel></rss>", "the feed is not well-formed XML"},
        {"truncated", FeedFixtures::feed({FeedFixtures::downloadItem("101")}).chopped(20),
         "the feed is not well-formed XML"},
        {"not RSS", "<feed><entry/></feed>", "the feed is not an RSS document"},
        {"no channel", "<rss version=\"2.0\"/>", "the feed has no RSS channel"},
        {"empty", "", "the feed is not well-formed XML"},
        {"too deep", deep, "the feed nests elements deeper than 32"},
        {"too many items", FeedFixtures::feed(manyItems), "the feed has more than 500 items"},
        {"too large", large, "the feed is larger than 1048576 bytes"},
    };
    for (const auto& item : cases) {
        QString error;
        // EXPECT lets the remaining cases run after a failure, and the name tells which one
        // failed.
        EXPECT_FALSE(parse(item.feed, &error)) << item.name;
        EXPECT_TRUE(error.startsWith(QLatin1String(item.reasonStart)))
            << item.name << ": " << error.toStdString();
    }
}

TEST(AppcastParser, AFeedWithoutItemsIsAValidEmptyFeed) {
    // The channel is present but empty, unlike the "no channel" case above, which fails.
    const auto appcast = parse(FeedFixtures::feed({}));
    ASSERT_TRUE(appcast);
    EXPECT_TRUE(appcast->items.isEmpty());
}

TEST(AppcastItem, ChecksAgainstTheRunningSystemAndBuild) {
    // The fixture host has system 12 and build 100. Unset bounds pass, and bounds equal to the
    // host's values pass as well. In the third row 12.1 is above 12, 11.9 below it and 101 above
    // 100, so all three fail. The last row needs numeric comparison: as text, "9" would sort after
    // "12" and "99" after "100".
    const struct {
        std::optional<QString> minimumSystem;
        std::optional<QString> maximumSystem;
        std::optional<QString> minimumAutoupdate;
        bool minimumOK;
        bool maximumOK;
        bool autoupdateOK;
    } cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, true, true, true},
        {QStringLiteral("12"), QStringLiteral("12"), QStringLiteral("100"), true, true, true},
        {QStringLiteral("12.1"), QStringLiteral("11.9"), QStringLiteral("101"), false, false, false},
        {QStringLiteral("9"), QStringLiteral("13"), QStringLiteral("99"), true, true, true},
    };
    for (const auto& check : cases) {
        AppcastItem item;
        item.host = FeedFixtures::host();
        item.minimumSystemVersion = check.minimumSystem;
        item.maximumSystemVersion = check.maximumSystem;
        item.minimumAutoupdateVersion = check.minimumAutoupdate;
        EXPECT_EQ(item.minimumOperatingSystemVersionIsOK(), check.minimumOK);
        EXPECT_EQ(item.maximumOperatingSystemVersionIsOK(), check.maximumOK);
        EXPECT_EQ(item.minimumAutoupdateVersionIsOK(), check.autoupdateOK);
    }
    // A system without a version (a rolling release) cannot be held to bounds.
    AppcastItem rolling;
    // The fixture's host is const, so a copy is made to clear its version.
    auto host = std::make_shared<UpdateHost>(*FeedFixtures::host());
    host->systemVersion.clear();
    rolling.host = host;
    // A minimum of 99 would fail on system 12, so passing shows that the bound is ignored.
    rolling.minimumSystemVersion = QStringLiteral("99");
    EXPECT_TRUE(rolling.minimumOperatingSystemVersionIsOK());
}
