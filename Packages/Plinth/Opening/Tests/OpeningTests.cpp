/*
 * Checks which URLs reach the opener and what is logged, without opening anything on the desktop.
 * The fixture puts a recording opener and a fixed contact address in place, each test calls
 * Opening, and the assertions then read the recorded URLs or the captured log. Opener and address
 * are process-wide state, so tests that share a process depend on the teardown to put them back.
 */
#include <algorithm>

#include <QUrlQuery>

#include <gtest/gtest.h>

#include "Platform/System/OperatingSystem.h"
#include "Platform/UnifiedLog/LogCapture.h"
#include "Platform/Workspace/RecordingURLOpener.h"
#include "Plinth/AppDetails/AppDetails.h"
#include "Plinth/Opening/Opening.h"

namespace {

// The test framework builds a new fixture for each test, so every test starts with its own new
// recorder and log capture.
class OpeningTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::URLOpener::setShared(m_opener);
        Opening::setContactAddressForTesting(QStringLiteral("hello@example.com"));
    }
    void TearDown() override {
        Platform::URLOpener::setShared(nullptr);
        Opening::setContactAddressForTesting(std::nullopt);
    }

    // For tests that open exactly one URL. The size check does not stop the test, so value(0) is
    // used: with nothing recorded it yields an empty URL and a failed expectation instead of an
    // out-of-range access.
    QList<QPair<QString, QString>> openedItems() const {
        EXPECT_EQ(m_opener->openedURLs().size(), 1);
        return QUrlQuery(m_opener->openedURLs().value(0)).queryItems(QUrl::FullyDecoded);
    }

    // The tail follows the patch number directly, so a caller with a note must supply the line
    // break before it. The tail is also filled in last, so that a percent sign with digits in it
    // is not taken for a place marker.
    static QString expectedBody(const QString& tail) {
        const auto& system = Platform::System::currentOperatingSystem();
        return QStringLiteral(
                   "\n\n\n------\n%1 %2\n%3 %4.%5.%6%7\n\n↑↑↑ Please leave this part in, thanks!\n------")
            .arg(AppDetails::appName(), AppDetails::versionWithBuild(), system.name)
            .arg(system.majorVersion)
            .arg(system.minorVersion)
            .arg(system.patchVersion)
            .arg(tail);
    }

    std::shared_ptr<Platform::RecordingURLOpener> m_opener = std::make_shared<Platform::RecordingURLOpener>();
    Platform::UnifiedLog::LogCapture m_log;
};

using Items = QList<QPair<QString, QString>>;

} // namespace

TEST_F(OpeningTest, RefComesAfterTheAddressesOwnItems) {
    // An empty ref still produces the item, as "ref=". An ampersand inside the ref must be
    // encoded, or it would begin another item: "x&y" arrives as "ref=x%26y".
    const struct {
        const char* text;
        const char* ref;
        const char* opened;
    } cases[] = {
        {"shortcuts://open-shortcut?id=4F2A", "", "shortcuts://open-shortcut?id=4F2A&ref="},
        {"https://example.com/docs", "co.ferrowin.Quillet",
         "https://example.com/docs?ref=co.ferrowin.Quillet"},
        {"https://example.com/?a=1&b=2", "x&y", "https://example.com/?a=1&b=2&ref=x%26y"},
    };
    for (const auto& entry : cases) {
        Opening::open(QString::fromUtf8(entry.text), QString::fromUtf8(entry.ref));
        // The recorder keeps the URLs of earlier rounds, so the newest one is the last. Calling
        // last() on an empty list is undefined, hence the assertion that stops the test first.
        ASSERT_FALSE(m_opener->openedURLs().isEmpty()) << entry.text;
        EXPECT_EQ(m_opener->openedURLs().last().toString(QUrl::FullyEncoded),
                  QString::fromUtf8(entry.opened));
    }
}

TEST_F(OpeningTest, WithoutARefTheBundleIdentifierIsTheRef) {
    Opening::open(QStringLiteral("https://example.com"));
    EXPECT_EQ(openedItems(), (Items{{QStringLiteral("ref"), AppDetails::bundleIdentifier()}}));
}

TEST_F(OpeningTest, TextsThatAreNoURLAreLoggedAndNothingOpens) {
    // An empty text makes an invalid URL by itself; the other two contain spaces, which strict
    // parsing refuses.
    for (const QString& text :
         {QString(), QStringLiteral("not a url"), QStringLiteral("http://exa mple.com")}) {
        // Clearing in each round lets the comparison below demand exactly one message for the
        // current text.
        m_log.clear();
        Opening::open(text, QString());
        EXPECT_EQ(m_log.messages("Opening"), QStringList{QStringLiteral("Unable to open URL ") + text});
    }
    EXPECT_TRUE(m_opener->openedURLs().isEmpty());
}

TEST_F(OpeningTest, SupportEmailCarriesTheExactSubjectAndBodyWithRefLast) {
    Opening::composeSupportEmail(QString());

    const QUrl opened = m_opener->openedURLs().value(0);
    EXPECT_EQ(opened.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(opened.path(), QStringLiteral("hello@example.com"));
    const Items items = openedItems();
    ASSERT_EQ(items.size(), 3);
    // A map leaves the order of subject and body open; only the place of ref, as the third item,
    // is fixed by this test.
    const QMap<QString, QString> values{{items[0].first, items[0].second}, {items[1].first, items[1].second}};
    EXPECT_EQ(values.value(QStringLiteral("subject")), AppDetails::appName() + QStringLiteral(" feedback"));
    EXPECT_EQ(values.value(QStringLiteral("body")), expectedBody(QString()));
    EXPECT_EQ(items[2], (QPair<QString, QString>(QStringLiteral("ref"), AppDetails::bundleIdentifier())));
}

TEST_F(OpeningTest, TheNoteEndsTheFactsUnchanged) {
    const QString note = QStringLiteral("Résumé & “quotes” = 100% ✓");
    Opening::composeSupportEmail(note);

    const QString link = m_opener->openedURLs().value(0).toString(QUrl::FullyEncoded);
    // A raw ampersand in the note would end the body item early and turn the remainder into
    // another item.
    EXPECT_FALSE(link.contains(QStringLiteral("& "))) << "the ampersand travels encoded";
    const Items items = openedItems();
    const auto body = std::find_if(items.cbegin(), items.cend(),
                                   [](const auto& item) { return item.first == QStringLiteral("body"); });
    // Stops the test here when there is no body, since the end iterator must not be dereferenced
    // below.
    ASSERT_NE(body, items.cend());
    EXPECT_EQ(body->second, expectedBody(QLatin1Char('\n') + note));
}

TEST_F(OpeningTest, WithoutAContactAddressNoMailOpens) {
    // This has to be an empty string and not nullopt, which would bring back the address from the
    // bundle.
    Opening::setContactAddressForTesting(QString());
    Opening::composeSupportEmail(QStringLiteral("note"));
    EXPECT_TRUE(m_opener->openedURLs().isEmpty());
}
