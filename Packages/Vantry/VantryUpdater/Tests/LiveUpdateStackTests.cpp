/*
 * Runs the update service with its real parts: the HTTPS fetcher, the updater and the alert
 * window, against a feed server on the loopback interface. A test sets the server's answer, makes
 * a service, asks for a user check and waits until the events or the window show the outcome. Two
 * kinds of time are involved: network traffic needs real waiting, while timeouts and the service's
 * tasks run on a test clock that moves when a test advances it.
 */
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "Concurrency/Task.h"
#include "Concurrency/Testing/TestClockScope.h"
#include "DesktopUI/Testing/QmlHarness.h"
#include "Platform/SoftwareUpdate/Alert/UpdateAlertModel.h"
#include "Platform/SoftwareUpdate/Alert/WindowUpdateAlertPresenter.h"
#include "Platform/SoftwareUpdate/HttpsFeedFetcher.h"
#include "Platform/SoftwareUpdate/Testing/LoopbackFeedServer.h"
#include "Platform/SoftwareUpdate/UpdateScheduler.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "Vantry/VantryUpdater/FrameworkUpdateService.h"

// Pulls the statically linked QML modules into the test program; without these imports the alert
// window's QML could not find its types at run time.
Q_IMPORT_QML_PLUGIN(DesktopUIPlugin)
Q_IMPORT_QML_PLUGIN(Plinth_MarkdownExtensionsPlugin)
Q_IMPORT_QML_PLUGIN(Platform_SoftwareUpdate_AlertPlugin)

using namespace Platform::SoftwareUpdate;

namespace {

const QDateTime now(QDate(2026, 12, 17), QTime(9, 0), Qt::UTC);

// Wraps the items in a minimal feed. The namespace declared on the root is what makes the q:
// prefix in the items valid XML.
QByteArray feed(const QByteArray& items) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<rss version=\"2.0\" xmlns:q=\"https://ferrowin.co/xml-namespaces/quillet-appcast\"><channel>"
           "<title>Quillet</title>" +
           items + "</channel></rss>";
}

// Version 110 is what gets compared with the installed 100, while 1.1 is what the user sees. The
// item has both a link and an enclosure, and the identifier uses the enclosure's URL.
const QByteArray newerItem =
    "<item><title>Quillet "
    "1.1</title><q:version>110</q:version><q:shortVersionString>1.1</q:shortVersionString>"
    "<pubDate>Tue, 15 Dec 2026 10:00:00 +0000</pubDate>"
    "<link>https://quillet.example.com/releases/1.1</link>"
    "<description q:format=\"markdown\"><![CDATA[## Tags for every app\n\nThe menu now **remembers** your "
    "tags.]]>"
    "</description>"
    "<enclosure url=\"https://downloads.example.com/Quillet-1.1.tar.gz\" length=\"10\" "
    "type=\"application/gzip\"/>"
    "</item>";

Concurrency::Task<void> record(Concurrency::AsyncStream<UpdateServiceEvent> stream,
                               std::shared_ptr<QList<UpdateServiceEvent>> events) {
    while (auto event = co_await stream.next()) {
        events->append(*event);
    }
}

class LiveUpdateStackTest : public ::testing::Test {
protected:
    // The assertion sits here and not in a constructor because ASSERT macros return from the
    // function, which a constructor does not allow.
    void SetUp() override {
        ASSERT_TRUE(server.isListening()) << server.error().toStdString();
        // The last automatic check was just now, so only the user's checks run.
        defaults->set(now, UpdateScheduler::lastCheckTimeKey);
    }

    // Passing no driver makes the service build a real updater from this configuration. The
    // callback captures the fixture, so the service must not outlive it; the tests hold it in a
    // local variable.
    std::unique_ptr<FrameworkUpdateService> makeService(const QUrl& feedURL) {
        auto service = std::make_unique<FrameworkUpdateService>(
            QStringLiteral("100"), UpdateEntitlementSnapshot::standard(), [] { return now; },
            [this, feedURL] {
                return UpdaterConfiguration{
                    feedURL,
                    std::make_shared<const UpdateHost>(
                        UpdateHost{QStringLiteral("Debian GNU/Linux"), QStringLiteral("12"),
                                   QStringLiteral("Quillet"), QStringLiteral("100"), QStringLiteral("1.0")}),
                    std::make_shared<HttpsFeedFetcher>(server.clientTls()),
                    presenter,
                    defaults,
                    [] { return now; }};
            },
            nullptr);
        // The reader subscribes before start because a stream gets only later events. Assigning it
        // also replaces the reader of an earlier service when a test makes several.
        reader = record(service->events(), events);
        service->start();
        return service;
    }

    // Waits on the network, running the test clock's main-thread work meanwhile; time stands still.
    bool waitFor(const std::function<bool()>& done) {
        return QTest::qWaitFor(
            [&] {
                // qWaitFor handles Qt's events between calls, which moves the sockets along; this
                // line then runs the tasks that the traffic made ready. The limit of 20000
                // milliseconds is real time and does not touch the test clock.
                clock->runUntilIdle();
                return done();
            },
            20000);
    }
    // A check sends a checking event and then its result, so two events mean that the first check
    // has an outcome.
    bool settled() const { return events->size() >= 2; }

    // Declared first so that it is destroyed last, after the reader task and the other members
    // that may still use it.
    Concurrency::TestClockScope clock;
    LoopbackFeedServer server;
    std::shared_ptr<Platform::UserDefaults> defaults = Platform::UserDefaults::inMemory();
    std::shared_ptr<WindowUpdateAlertPresenter> presenter = std::make_shared<WindowUpdateAlertPresenter>();
    std::shared_ptr<QList<UpdateServiceEvent>> events = std::make_shared<QList<UpdateServiceEvent>>();
    Concurrency::Task<void> reader;
};

} // namespace

TEST_F(LiveUpdateStackTest, ANewerReleaseIsInstallableAndTheWindowShowsItsNotes) {
    // The second item, version 90, is older than the installed 100, so the feed has one real
    // candidate among two items.
    server.setBody(feed(newerItem + "<item><q:version>90</q:version></item>"));
    auto service = makeService(server.feedURL());
    service->checkForUpdates(UpdateCheckOrigin::userInitiated);
    // Waits for the window and not just for the result, because the result is published before the
    // visible check has fetched the feed again.
    ASSERT_TRUE(waitFor([&] { return presenter->isShowing(); }));

    // A lower bound, since the visible check can publish the installable release once more; the
    // first two events are the ones with a fixed meaning.
    ASSERT_GE(events->size(), 2);
    EXPECT_EQ(events->at(0), UpdateServiceEvent::availabilityChanged(
                                 UpdateAvailability::checking(UpdateCheckOrigin::userInitiated)));
    const auto* installable = events->at(1)
                                  .as<UpdateServiceEvent::AvailabilityChanged>()
                                  ->availability.as<UpdateAvailability::Installable>();
    ASSERT_NE(installable, nullptr);
    EXPECT_EQ(installable->release.id().rawValue(),
              QStringLiteral("110|https://downloads.example.com/Quillet-1.1.tar.gz"));
    EXPECT_EQ(installable->release.displayVersion(), QStringLiteral("1.1"));
    EXPECT_TRUE(service->isUpdateSessionActive());
    EXPECT_EQ(server.requestCount(), 2) << "the information-only check, then the visible one";

    QQuickItem* content = presenter->window()->contentItem();
    QQuickItem* heading = QmlHarness::findBelow(content, QStringLiteral("markdown.heading2"));
    ASSERT_NE(heading, nullptr);
    // The heading's text comes without the ## of the Markdown source, which shows that the notes
    // were parsed and not displayed raw.
    EXPECT_EQ(heading->property("markup").toString(), QStringLiteral("Tags for every app"));
    EXPECT_EQ(QmlHarness::findBelow(content, QStringLiteral("versions"))->property("text").toString(),
              QStringLiteral("Quillet 1.1 is now available — you have 1.0."));

    // Choosing later closes the alert, and that has to end the session and send sessionFinished as
    // the last event.
    presenter->model()->later();
    clock->runUntilIdle();
    EXPECT_FALSE(service->isUpdateSessionActive());
    EXPECT_EQ(events->last(), UpdateServiceEvent::sessionFinished());
}

TEST_F(LiveUpdateStackTest, FailedFetchesAreFailedNeverUpToDate) {
    QByteArray large = feed(newerItem);
    // The padding is 2097152 spaces between two tags, so the feed stays well-formed and still
    // offers version 110. Its size is then the one reason for it to fail.
    large.insert(large.indexOf("<channel>"), QByteArray(2 * 1024 * 1024, ' '));
    // The last row breaks off inside an item that already names version 110, so a parser that kept
    // partial results would wrongly report an update.
    const struct {
        const char* name;
        LoopbackFeedServer::Behaviour behaviour;
        QByteArray body;
    } cases[] = {
        {"the server closes the connection", LoopbackFeedServer::Behaviour::closeConnection, {}},
        {"a 2 MiB feed", LoopbackFeedServer::Behaviour::serve, large},
        {"invalid XML", LoopbackFeedServer::Behaviour::serve, "<rss><channel><item><q:version>110"},
    };
    for (const auto& failure : cases) {
        // The list is shared by the passes, so events from the previous failure would otherwise
        // satisfy settled() before this check has an outcome.
        events->clear();
        server.setBehaviour(failure.behaviour);
        server.setBody(failure.body);
        auto service = makeService(server.feedURL());
        service->checkForUpdates(UpdateCheckOrigin::userInitiated);
        ASSERT_TRUE(waitFor([&] { return settled(); })) << failure.name;
        EXPECT_EQ(*events, (QList<UpdateServiceEvent>{
                               UpdateServiceEvent::availabilityChanged(
                                   UpdateAvailability::checking(UpdateCheckOrigin::userInitiated)),
                               UpdateServiceEvent::availabilityChanged(
                                   UpdateAvailability::failed(UpdateCheckFailure::unavailable))}))
            << failure.name;
        EXPECT_FALSE(service->isDiscoveryActive()) << failure.name;
    }
}

TEST_F(LiveUpdateStackTest, AServerThatNeverAnswersTimesOutOnTheClock) {
    server.setBehaviour(LoopbackFeedServer::Behaviour::neverAnswer);
    auto service = makeService(server.feedURL());
    service->checkForUpdates(UpdateCheckOrigin::userInitiated);
    // The request must reach the server before the clock moves. Waiting takes real time but no
    // test time, so the timeout still has its full length ahead.
    ASSERT_TRUE(waitFor([&] { return server.requestCount() == 1; }));
    // 29 seconds leave the check running with its single checking event; one more makes 30 and
    // brings the failure, so the limit is pinned from both sides.
    clock->advance(29);
    EXPECT_EQ(events->size(), 1);
    clock->advance(1);
    EXPECT_EQ(*events,
              (QList<UpdateServiceEvent>{UpdateServiceEvent::availabilityChanged(
                                             UpdateAvailability::checking(UpdateCheckOrigin::userInitiated)),
                                         UpdateServiceEvent::availabilityChanged(
                                             UpdateAvailability::failed(UpdateCheckFailure::unavailable))}));
}

TEST_F(LiveUpdateStackTest, AnHttpFeedIsRefusedWithoutARequest) {
    // The server offers a newer release, so a request that went through would not end in the
    // failure expected below.
    server.setBody(feed(newerItem));
    QUrl plain = server.feedURL();
    plain.setScheme(QStringLiteral("http"));
    auto service = makeService(plain);
    service->checkForUpdates(UpdateCheckOrigin::userInitiated);
    // Running the clock's pending work is enough here, with no wait on the network, because the
    // refusal comes before a connection is made.
    clock->runUntilIdle();
    EXPECT_EQ(*events,
              (QList<UpdateServiceEvent>{UpdateServiceEvent::availabilityChanged(
                                             UpdateAvailability::checking(UpdateCheckOrigin::userInitiated)),
                                         UpdateServiceEvent::availabilityChanged(
                                             UpdateAvailability::failed(UpdateCheckFailure::unavailable))}));
    EXPECT_EQ(server.requestCount(), 0);
}
