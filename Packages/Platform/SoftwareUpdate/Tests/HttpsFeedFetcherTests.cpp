#include <QTest>

#include <gtest/gtest.h>

#include "Platform/SoftwareUpdate/AppcastParser.h"
#include "Platform/SoftwareUpdate/HttpsFeedFetcher.h"
#include "Platform/SoftwareUpdate/Testing/LoopbackFeedServer.h"

using namespace Platform::SoftwareUpdate;

namespace {

class HttpsFeedFetcherTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.isListening()) << server.error().toStdString(); }

    // Waits for the network (not for time to pass): the answer arrives through the event loop.
    std::optional<FeedFetchResult> fetch(HttpsFeedFetcher& fetcher, const QUrl& url) {
        std::optional<FeedFetchResult> result;
        fetcher.fetch(url, [&result](FeedFetchResult fetched) { result = std::move(fetched); });
        EXPECT_TRUE(QTest::qWaitFor([&result] { return result.has_value(); }, 20000));
        return result;
    }

    LoopbackFeedServer server;
};

} // namespace

TEST_F(HttpsFeedFetcherTest, FetchesTheFeedFromAServerItTrusts) {
    server.setBody("<rss/>");
    HttpsFeedFetcher fetcher(server.clientTls());
    const auto result = fetch(fetcher, server.feedURL());
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->error);
    EXPECT_EQ(result->body, QByteArray("<rss/>"));
}

TEST_F(HttpsFeedFetcherTest, AServerWithAnUntrustedCertificateFails) {
    server.setBody("<rss/>");
    HttpsFeedFetcher fetcher;
    const auto result = fetch(fetcher, server.feedURL());
    ASSERT_TRUE(result);
    ASSERT_TRUE(result->error);
    EXPECT_EQ(result->error->kind, UpdateError::Kind::fetchFailed);
}

TEST_F(HttpsFeedFetcherTest, AClosedConnectionAndAnOversizedFeedFail) {
    HttpsFeedFetcher fetcher(server.clientTls());
    server.setBehaviour(LoopbackFeedServer::Behaviour::closeConnection);
    auto result = fetch(fetcher, server.feedURL());
    ASSERT_TRUE(result && result->error);
    EXPECT_EQ(result->error->kind, UpdateError::Kind::fetchFailed);

    server.setBehaviour(LoopbackFeedServer::Behaviour::serve);
    server.setBody(QByteArray(2 * 1024 * 1024, 'x'));
    result = fetch(fetcher, server.feedURL());
    ASSERT_TRUE(result && result->error);
    EXPECT_EQ(result->error->kind, UpdateError::Kind::feedTooLarge);
    EXPECT_TRUE(result->body.isEmpty());
}

TEST_F(HttpsFeedFetcherTest, OtherSchemesAreRefusedWithoutARequest) {
    HttpsFeedFetcher fetcher(server.clientTls());
    QUrl plain = server.feedURL();
    plain.setScheme(QStringLiteral("http"));
    const auto result = fetch(fetcher, plain);
    ASSERT_TRUE(result && result->error);
    EXPECT_EQ(result->error->kind, UpdateError::Kind::insecureFeed);
    EXPECT_EQ(server.requestCount(), 0);
}
