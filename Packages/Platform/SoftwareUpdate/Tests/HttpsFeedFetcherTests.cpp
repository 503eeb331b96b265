/*
 * Runs the HTTPS feed fetcher against a real TLS server that each test's fixture owns. A test sets
 * the server's body or behaviour, builds a fetcher with or without trust in the server's
 * certificate, and waits in fetch() for the one result. That result carries either a body or an
 * error kind, and the tests check both sides.
 */
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include "Platform/SoftwareUpdate/AppcastParser.h"
#include "Platform/SoftwareUpdate/HttpsFeedFetcher.h"
#include "Platform/SoftwareUpdate/Testing/LoopbackFeedServer.h"
#include "TestSupport/ScopedEnvironmentVariable.h"
#include "TestSupport/TemporaryHome.h"

using namespace Platform::SoftwareUpdate;

namespace {

class HttpsFeedFetcherTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp() makes GoogleTest skip the test body, so no test runs against a
    // server that is not listening.
    void SetUp() override { ASSERT_TRUE(server.isListening()) << server.error().toStdString(); }

    // Waits for the network (not for time to pass): the answer arrives through the event loop.
    std::optional<FeedFetchResult> fetch(HttpsFeedFetcher& fetcher, const QUrl& url) {
        // Stays empty until the callback runs, so a wait that reaches 20 seconds returns nullopt.
        // Callers therefore assert on the optional before they read it.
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
    // Built without the server's TLS configuration, so its certificate is unknown here; the body
    // is the one that succeeds above.
    HttpsFeedFetcher fetcher;
    const auto result = fetch(fetcher, server.feedURL());
    ASSERT_TRUE(result);
    ASSERT_TRUE(result->error);
    EXPECT_EQ(result->error->kind, UpdateError::Kind::fetchFailed);
}

// The way another process is pointed at an authority of its own, as OpenSSL's clients are.
TEST_F(HttpsFeedFetcherTest, TheCertificateFileNamedInTheEnvironmentIsTrustedBesideTheSystemAuthorities) {
    server.setBody("<rss/>");
    const QString trusted = TestSupport::currentHome().path() + QStringLiteral("/authority.pem");
    const QString garbage = TestSupport::currentHome().path() + QStringLiteral("/garbage.pem");
    for (const auto& [path, contents] : {std::pair{trusted, server.certificate().toPem()},
                                         std::pair{garbage, QByteArray("not a certificate")}}) {
        // The file is flushed and closed at the end of each pass, before a fetcher can read it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    {
        const TestSupport::ScopedEnvironmentVariable certificateFile("SSL_CERT_FILE", trusted);
        HttpsFeedFetcher fetcher;
        const auto result = fetch(fetcher, server.feedURL());
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->error);
        EXPECT_EQ(result->body, QByteArray("<rss/>"));
        const auto tls = HttpsFeedFetcher::environmentTls();
        ASSERT_TRUE(tls);
        EXPECT_TRUE(tls->caCertificates().contains(server.certificate()));
        // The file's certificate must be added to the system's authorities; a configuration that
        // replaced them would fail here.
        for (const QSslCertificate& authority : QSslConfiguration::systemCaCertificates()) {
            ASSERT_TRUE(tls->caCertificates().contains(authority))
                << authority.subjectDisplayName().toStdString();
        }
    }
    // A file without certificates, or none at all: the system's authorities alone, which refuse the server.
    for (const QString& path :
         {garbage, TestSupport::currentHome().path() + QStringLiteral("/missing.pem")}) {
        const TestSupport::ScopedEnvironmentVariable certificateFile("SSL_CERT_FILE", path);
        EXPECT_FALSE(HttpsFeedFetcher::environmentTls());
        HttpsFeedFetcher fetcher;
        const auto result = fetch(fetcher, server.feedURL());
        ASSERT_TRUE(result && result->error);
        EXPECT_EQ(result->error->kind, UpdateError::Kind::fetchFailed);
    }
}

TEST_F(HttpsFeedFetcherTest, AClosedConnectionAndAnOversizedFeedFail) {
    HttpsFeedFetcher fetcher(server.clientTls());
    // One fetcher serves both halves, so a broken connection must also leave it fit for the next
    // fetch.
    server.setBehaviour(LoopbackFeedServer::Behaviour::closeConnection);
    auto result = fetch(fetcher, server.feedURL());
    ASSERT_TRUE(result && result->error);
    EXPECT_EQ(result->error->kind, UpdateError::Kind::fetchFailed);

    server.setBehaviour(LoopbackFeedServer::Behaviour::serve);
    // 2 * 1024 * 1024 is 2,097,152 bytes, more than the fetcher accepts. The error comes with an
    // empty body, not with the part read so far.
    server.setBody(QByteArray(2 * 1024 * 1024, 'x'));
    result = fetch(fetcher, server.feedURL());
    ASSERT_TRUE(result && result->error);
    EXPECT_EQ(result->error->kind, UpdateError::Kind::feedTooLarge);
    EXPECT_TRUE(result->body.isEmpty());
}

TEST_F(HttpsFeedFetcherTest, OtherSchemesAreRefusedWithoutARequest) {
    HttpsFeedFetcher fetcher(server.clientTls());
    QUrl plain = server.feedURL();
    // Only the scheme changes; host and port still name the listening server, so the refusal rests
    // on the scheme alone.
    plain.setScheme(QStringLiteral("http"));
    const auto result = fetch(fetcher, plain);
    ASSERT_TRUE(result && result->error);
    EXPECT_EQ(result->error->kind, UpdateError::Kind::insecureFeed);
    EXPECT_EQ(server.requestCount(), 0);
}
