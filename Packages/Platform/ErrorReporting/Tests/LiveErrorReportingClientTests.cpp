#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "Platform/ErrorReporting/ErrorReportingEnvelope.h"
#include "Platform/ErrorReporting/LiveErrorReportingClient.h"
#include "Platform/ErrorReporting/Tests/LoopbackEnvelopeServer.h"
#include "Platform/System/OperatingSystem.h"
#include "Platform/UnifiedLog/LogCapture.h"
#include "TestSupport/TemporaryHome.h"

using namespace Platform::ErrorReporting;

namespace {

const QString key = QStringLiteral("f00dcafe");
const Error sampleError(QStringLiteral("SampleError"), 3, QStringLiteral("Something broke"));

class LiveErrorReportingClientTest : public ::testing::Test {
protected:
    QString spoolFolder() const { return TestSupport::currentHome().stateHome() + QStringLiteral("/spool"); }

    QString loopbackEndpoint() const {
        return QStringLiteral("http://%1@127.0.0.1:%2/42-Debian_12.5-0.1.0").arg(key).arg(m_server.port());
    }

    Options optionsWith(const QString& endpoint) const {
        Options options;
        options.endpoint = endpoint;
        options.environment = QStringLiteral("Production");
        options.releaseName = QStringLiteral("0.1.0 (1) Debian");
        return options;
    }

    // Starts the client and waits for the round that sends what an earlier run left behind.
    static void startAndSettle(LiveClient& client, const Options& options) {
        QSignalSpy rounds(client.sender(), &Sender::roundFinished);
        client.start(options);
        ASSERT_TRUE(rounds.wait());
    }

    static QString captureAndSettle(LiveClient& client, const QString& message) {
        QSignalSpy rounds(client.sender(), &Sender::roundFinished);
        const QString id = client.captureMessage(message);
        EXPECT_TRUE(rounds.wait());
        return id;
    }

    static QString eventIdOf(const QByteArray& envelopeBytes) {
        return QJsonDocument::fromJson(envelopeBytes.left(envelopeBytes.indexOf('\n')))
            .object()
            .value(QStringLiteral("event_id"))
            .toString();
    }

    LoopbackEnvelopeServer m_server;
};

} // namespace

TEST_F(LiveErrorReportingClientTest, EventsBeforeStartAreDropped) {
    LiveClient client(spoolFolder(), Transport::AllowLoopbackHttpForTesting);
    EXPECT_TRUE(client.captureMessage(QStringLiteral("too early")).isEmpty());
    EXPECT_TRUE(client.captureError(sampleError).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(spoolFolder()));
}

TEST_F(LiveErrorReportingClientTest, ServerReceivesAWellFormedEnvelopeAndTheOutboxEmpties) {
    LiveClient client(spoolFolder(), Transport::AllowLoopbackHttpForTesting);
    startAndSettle(client, optionsWith(loopbackEndpoint()));
    client.configureScope([](Scope& scope) {
        scope.setContext(QStringLiteral("Custom Metadata"),
                         {{QStringLiteral("step"), QStringLiteral("export")}});
    });
    QSignalSpy rounds(client.sender(), &Sender::roundFinished);
    const QString id = client.captureError(sampleError);
    ASSERT_TRUE(rounds.wait());

    ASSERT_EQ(m_server.requests().size(), 1);
    const auto request = m_server.requests().first();
    EXPECT_EQ(request.method, QByteArray("POST"));
    EXPECT_EQ(request.path, QByteArray("/api/42/envelope/"));
    EXPECT_EQ(request.headers.value("content-type"), QByteArray("application/x-sentry-envelope"));
    EXPECT_EQ(
        request.headers.value("x-sentry-auth"),
        QByteArray(
            "Sentry sentry_version=7, sentry_client=quillet.error-reporting/1.0.0, sentry_key=f00dcafe"));

    const QList<QByteArray> lines = request.body.split('\n');
    ASSERT_EQ(lines.size(), 4) << request.body.constData();
    EXPECT_EQ(eventIdOf(request.body), id);
    const QJsonObject itemHeader = QJsonDocument::fromJson(lines[1]).object();
    EXPECT_EQ(itemHeader.value(QStringLiteral("type")).toString(), QStringLiteral("event"));
    EXPECT_EQ(itemHeader.value(QStringLiteral("length")).toInteger(), lines[2].size());
    const QJsonObject payload = QJsonDocument::fromJson(lines[2]).object();
    EXPECT_EQ(payload.value(QStringLiteral("event_id")).toString(), id);
    EXPECT_EQ(payload.value(QStringLiteral("environment")).toString(), QStringLiteral("Production"));
    const QJsonObject contexts = payload.value(QStringLiteral("contexts")).toObject();
    EXPECT_EQ(
        contexts.value(QStringLiteral("Custom Metadata")).toObject().value(QStringLiteral("step")).toString(),
        QStringLiteral("export"));
    EXPECT_FALSE(
        contexts.value(QStringLiteral("os")).toObject().value(QStringLiteral("name")).toString().isEmpty());
    EXPECT_FALSE(lines[3].size()) << "the envelope ends with its line feed";
    EXPECT_FALSE(request.body.contains(key.toUtf8())) << "the key travels in the header only";

    EXPECT_TRUE(Spool(spoolFolder()).files(Spool::Box::Outbox).isEmpty());
}

TEST_F(LiveErrorReportingClientTest, WithoutEndpointNothingLeavesTheMachineThenOrLater) {
    {
        LiveClient client(spoolFolder(), Transport::AllowLoopbackHttpForTesting);
        client.start(optionsWith(QString()));
        ASSERT_FALSE(client.captureMessage(QStringLiteral("kept here")).isEmpty());
        const Spool spool(spoolFolder());
        EXPECT_EQ(spool.files(Spool::Box::Local).size(), 1);
        EXPECT_TRUE(spool.files(Spool::Box::Outbox).isEmpty());
    }

    // A later run with sending on sends its own reports only, oldest first: the first report to arrive
    // is the new one, so the one kept while sending was off was never queued.
    LiveClient later(spoolFolder(), Transport::AllowLoopbackHttpForTesting);
    startAndSettle(later, optionsWith(loopbackEndpoint()));
    const QString id = captureAndSettle(later, QStringLiteral("sent"));
    ASSERT_EQ(m_server.requests().size(), 1);
    EXPECT_EQ(eventIdOf(m_server.requests().first().body), id);
    EXPECT_EQ(Spool(spoolFolder()).files(Spool::Box::Local).size(), 1);
}

TEST_F(LiveErrorReportingClientTest, ProductionRefusesPlainHttpAndKeepsReportsLocal) {
    Platform::UnifiedLog::LogCapture capture;
    LiveClient client(spoolFolder(), Transport::HttpsOnly);
    client.start(optionsWith(loopbackEndpoint()));
    client.captureMessage(QStringLiteral("stays"));

    EXPECT_EQ(Spool(spoolFolder()).files(Spool::Box::Local).size(), 1);
    EXPECT_TRUE(Spool(spoolFolder()).files(Spool::Box::Outbox).isEmpty());
    EXPECT_EQ(
        capture.messages("ErrorReporting"),
        QStringList{QStringLiteral(
            "The error-reporting endpoint is not a usable https address; reports stay on this machine")});
}

TEST_F(LiveErrorReportingClientTest, AnswersDecideWhetherAReportStaysForALaterAttempt) {
    const struct {
        int status;
        bool kept;
        const char* logLine;
    } cases[] = {
        {200, false, nullptr},
        {202, false, nullptr},
        {400, false, "refused (HTTP 400); dropped"},
        {413, false, "refused (HTTP 413); dropped"},
        {429, true, "not sent (HTTP 429); kept for a later attempt"},
        {503, true, "not sent (HTTP 503); kept for a later attempt"},
    };
    for (const auto& entry : cases) {
        Platform::UnifiedLog::LogCapture capture;
        m_server.setResponseStatus(entry.status);
        const QString folder = spoolFolder() + QString::number(entry.status);
        LiveClient client(folder, Transport::AllowLoopbackHttpForTesting);
        startAndSettle(client, optionsWith(loopbackEndpoint()));
        const QString id = captureAndSettle(client, QStringLiteral("status %1").arg(entry.status));

        const QStringList outbox = Spool(folder).files(Spool::Box::Outbox);
        EXPECT_EQ(outbox.size(), entry.kept ? 1 : 0) << entry.status;
        const QStringList lines = capture.messages("ErrorReporting");
        if (entry.logLine) {
            ASSERT_EQ(lines.size(), 1) << entry.status;
            EXPECT_EQ(lines.first(),
                      QStringLiteral("Error report %1 %2").arg(id, QLatin1String(entry.logLine)));
        } else {
            EXPECT_TRUE(lines.isEmpty()) << entry.status;
        }
    }
}

TEST_F(LiveErrorReportingClientTest, AReportKeptAfterAFailureIsSentAtTheNextStart) {
    m_server.setResponseStatus(503);
    QString id;
    {
        LiveClient client(spoolFolder(), Transport::AllowLoopbackHttpForTesting);
        startAndSettle(client, optionsWith(loopbackEndpoint()));
        id = captureAndSettle(client, QStringLiteral("retry me"));
    }
    m_server.setResponseStatus(200);
    LiveClient next(spoolFolder(), Transport::AllowLoopbackHttpForTesting);
    startAndSettle(next, optionsWith(loopbackEndpoint()));

    ASSERT_EQ(m_server.requests().size(), 2);
    EXPECT_EQ(eventIdOf(m_server.requests().last().body), id);
    EXPECT_TRUE(Spool(spoolFolder()).files(Spool::Box::Outbox).isEmpty());
}

TEST_F(LiveErrorReportingClientTest, NoLogLineNamesTheEndpointOrItsKey) {
    Platform::UnifiedLog::LogCapture capture;
    // Nothing listens on the closed server's port: the connection is refused.
    quint16 closedPort = 0;
    {
        LoopbackEnvelopeServer closed;
        closedPort = closed.port();
    }
    Options options = optionsWith(QStringLiteral("http://%1@127.0.0.1:%2/42").arg(key).arg(closedPort));
    options.debug = true;
    LiveClient client(spoolFolder(), Transport::AllowLoopbackHttpForTesting);
    startAndSettle(client, options);
    captureAndSettle(client, QStringLiteral("unreachable"));

    const QStringList lines = capture.messages("ErrorReporting");
    ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" stored")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("not sent (network error")));
    for (const auto& entry : capture.entries()) {
        EXPECT_FALSE(entry.message.contains(key)) << entry.message.toStdString();
        EXPECT_FALSE(entry.message.contains(QString::number(closedPort))) << entry.message.toStdString();
    }
}

TEST_F(LiveErrorReportingClientTest, SpoolFilesArePrivateAndEachBoxKeepsItsNewest) {
    const Spool spool(spoolFolder());
    for (int index = 0; index < Spool::capacity + 2; ++index) {
        ASSERT_TRUE(spool.store(Spool::Box::Local,
                                QStringLiteral("event%1").arg(index, 2, 10, QLatin1Char('0')),
                                QByteArrayLiteral("{}")));
    }
    const QStringList files = spool.files(Spool::Box::Local);
    ASSERT_EQ(files.size(), Spool::capacity);
    EXPECT_TRUE(files.first().endsWith(QStringLiteral("-event02.envelope")));
    EXPECT_TRUE(files.last().endsWith(QStringLiteral("-event51.envelope")));
    EXPECT_EQ(QFileInfo(files.first()).permissions() & 0x0777, QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(QFile::permissions(spool.folder(Spool::Box::Local)) & 0x0777,
              QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);

    // The application's state folder above the spool, when the spool creates it, is private too.
    const QString appFolder = TestSupport::currentHome().stateHome() + QStringLiteral("/app");
    ASSERT_TRUE(Spool(appFolder + QStringLiteral("/error-reports"))
                    .store(Spool::Box::Local, QStringLiteral("event"), QByteArrayLiteral("{}")));
    EXPECT_EQ(QFile::permissions(appFolder) & 0x0777, QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}
