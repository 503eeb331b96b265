/*
 * Plays whole update cycles through an UpdaterController with a scripted fetcher, a recording
 * presenter and a test clock. A test requests a check, hands the fetcher its answer and compares
 * the delegates' list of calls, which holds the order of events as well as the events. Requests
 * are only carried out once the clock runs, so each test must run it before it completes a fetch.
 * Later tests cover failures, queued requests, refused addresses and the daily schedule.
 */
#include <QStringList>

#include <gtest/gtest.h>

#include "Concurrency/Testing/TestClockScope.h"
#include "Platform/SoftwareUpdate/Testing/RecordingAlertPresenter.h"
#include "Platform/SoftwareUpdate/Testing/ScriptedFeedFetcher.h"
#include "Platform/SoftwareUpdate/Tests/FeedFixtures.h"
#include "Platform/SoftwareUpdate/UpdaterController.h"
#include "Platform/UnifiedLog/LogCapture.h"
#include "Platform/UserDefaults/UserDefaults.h"

using namespace Platform::SoftwareUpdate;

namespace {

// No default case, so compilers can warn when a new kind is not named here.
QString kindName(UpdateCheckKind kind) {
    switch (kind) {
    case UpdateCheckKind::visible:
        return QStringLiteral("visible");
    case UpdateCheckKind::informationOnly:
        return QStringLiteral("informationOnly");
    case UpdateCheckKind::background:
        return QStringLiteral("background");
    }
    return {};
}

// Both delegates, writing every question and report into one list.
class RecordingDelegates : public UpdaterDelegate, public UserDriverDelegate {
public:
    QStringList calls;
    // Unset, it leaves the choice to the updater; set to the empty item, it offers nothing; any
    // other item would be the delegate's own choice.
    std::optional<AppcastItem> answer;
    bool announcesItself = false;

    QSet<QString> allowedChannels() override {
        calls << QStringLiteral("allowedChannels");
        // "beta" is the only channel allowed by name; items without a channel are offered as well.
        return {QStringLiteral("beta")};
    }
    std::optional<AppcastItem> bestValidUpdate(const Appcast& appcast) override {
        // Records the versions in the order received, so a test sees which items were filtered out
        // beforehand, as in "bestValidUpdate(101,102,104)".
        QStringList versions;
        for (const AppcastItem& item : appcast.items) {
            versions << item.versionString;
        }
        calls << QStringLiteral("bestValidUpdate(%1)").arg(versions.join(QLatin1Char(',')));
        return answer;
    }
    void didFindValidUpdate(const AppcastItem& item) override {
        calls << QStringLiteral("found(%1)").arg(item.versionString);
    }
    void didNotFindUpdate(const std::optional<UpdateError>&) override { calls << QStringLiteral("notFound"); }
    void didFinishUpdateCycle(UpdateCheckKind kind, const std::optional<UpdateError>& error) override {
        // Gives "cycleEnd(visible)" after a clean end and "cycleEnd(visible, error)" after a
        // failure; the error itself goes to the list below.
        calls << QStringLiteral("cycleEnd(%1%2)")
                     .arg(kindName(kind), error ? QStringLiteral(", error") : QString());
        errors.append(error);
    }
    bool announcesScheduledUpdatesItself() override { return announcesItself; }
    bool shouldShowScheduledUpdate(const AppcastItem& item, bool) override {
        // Critical and information-only updates go to the updater's window, others to the
        // application. This matters in the test where announcesItself is true.
        return item.isCriticalUpdate || item.isInformationOnlyUpdate;
    }
    void willShowUpdate(bool updaterShows, const AppcastItem& item, const UpdateState& state) override {
        calls << QStringLiteral("willShow(%1, %2, %3)")
                     .arg(updaterShows ? QStringLiteral("updater") : QStringLiteral("application"),
                          item.versionString,
                          state.userInitiated ? QStringLiteral("user") : QStringLiteral("scheduled"));
    }
    void didReceiveUserAttention(const AppcastItem& item) override {
        calls << QStringLiteral("attention(%1)").arg(item.versionString);
    }
    void updateSessionWillFinish() override { calls << QStringLiteral("sessionEnd"); }

    // Holds one entry per finished cycle, nullopt where it ended without an error. Tests that
    // clear the calls and read the first error clear this too.
    QList<std::optional<UpdateError>> errors;
};

class UpdaterTest : public ::testing::Test {
protected:
    // Tests that need another address call make() again, which replaces this controller.
    void SetUp() override { make(QUrl(QStringLiteral("https://updates.example.com/appcast.xml"))); }

    void make(const QUrl& feed) {
        // The old controller goes first, before its fetcher and presenter are replaced. The
        // delegates and defaults are kept, so recorded calls and a stored last check outlive a
        // second make().
        controller.reset();
        fetcher = std::make_shared<ScriptedFeedFetcher>();
        presenter = std::make_shared<RecordingAlertPresenter>();
        // With false the updater is not started, so no scheduled check mixes with a test's own
        // requests; tests of the schedule call startUpdater().
        controller = std::make_unique<UpdaterController>(
            false, &delegates, &delegates,
            UpdaterConfiguration{feed, FeedFixtures::host(), fetcher, presenter, defaults, [this] {
                                     // Nanoseconds divided by 1,000,000 give milliseconds, so the
                                     // wall clock keeps fractions of a second.
                                     return wallClockStart.addMSecs(clock->elapsed().count() / 1000000);
                                 }});
    }

    Updater& updater() { return controller->updater(); }
    void serve(const QByteArray& feed) {
        // The first run lets the request reach the fetcher, for complete() returns false when no
        // fetch is waiting. The second delivers what follows from the answer.
        clock->runUntilIdle();
        ASSERT_TRUE(fetcher->complete({feed, std::nullopt}));
        clock->runUntilIdle();
    }

    Concurrency::TestClockScope clock;
    std::shared_ptr<Platform::UserDefaults> defaults = Platform::UserDefaults::inMemory();
    QDateTime wallClockStart = QDateTime(QDate(2026, 12, 17), QTime(12, 0), Qt::UTC);
    // Declared before the controller, which holds plain pointers to it, and so destroyed after it.
    RecordingDelegates delegates;
    std::shared_ptr<ScriptedFeedFetcher> fetcher;
    std::shared_ptr<RecordingAlertPresenter> presenter;
    std::unique_ptr<UpdaterController> controller;
};

// Against host build 100 all four are newer. 101 and 102 have no channel, 103 is on one that is
// not allowed and 104 on the allowed "beta", so 104 is the expected choice although four are
// listed.
const QByteArray twoReleases =
    FeedFixtures::feed({FeedFixtures::downloadItem("101"), FeedFixtures::downloadItem("102"),
                        FeedFixtures::downloadItem("103", "<q:channel>nightly</q:channel>"),
                        FeedFixtures::downloadItem("104", "<q:channel>beta</q:channel>")});

} // namespace

TEST_F(UpdaterTest, AnInformationOnlyCheckReportsInOrderAndShowsNothing) {
    ASSERT_TRUE(updater().checkForUpdateInformation());
    EXPECT_TRUE(delegates.calls.isEmpty()) << "reports never arrive inside the request";
    serve(twoReleases);
    // Items of channels not allowed never reach the delegate.
    EXPECT_EQ(delegates.calls,
              (QStringList{QStringLiteral("allowedChannels"), QStringLiteral("bestValidUpdate(101,102,104)"),
                           QStringLiteral("found(104)"), QStringLiteral("cycleEnd(informationOnly)")}));
    EXPECT_TRUE(presenter->shown().isEmpty());
    EXPECT_EQ(fetcher->fetchedURLs(),
              QList<QUrl>{QUrl(QStringLiteral("https://updates.example.com/appcast.xml"))});
}

TEST_F(UpdaterTest, TheDelegatesAnswerDecidesAndTheEmptyItemOffersNothing) {
    // An empty item is an answer, unlike an unset optional: the updater must not fall back to its
    // own choice of 104.
    delegates.answer = AppcastItem::empty();
    updater().checkForUpdates();
    serve(twoReleases);
    // Skips the two calls that open a cycle, allowedChannels and bestValidUpdate; other tests do
    // the same.
    EXPECT_EQ(delegates.calls.mid(2),
              (QStringList{QStringLiteral("notFound"), QStringLiteral("cycleEnd(visible)"),
                           QStringLiteral("sessionEnd")}));
    EXPECT_TRUE(presenter->shown().isEmpty());
}

TEST_F(UpdaterTest, AVisibleCheckShowsTheWindowAndTheSessionEndsWhenItCloses) {
    updater().checkForUpdates();
    serve(twoReleases);
    // The cycle ends while the window is still open, so there is no "sessionEnd" yet.
    EXPECT_EQ(delegates.calls.mid(2),
              (QStringList{QStringLiteral("found(104)"), QStringLiteral("willShow(updater, 104, user)"),
                           QStringLiteral("cycleEnd(visible)")}));
    ASSERT_EQ(presenter->shown().size(), 1);
    EXPECT_EQ(presenter->shown().first().versionString, QStringLiteral("104"));
    presenter->turnTo();
    presenter->close();
    // Two opening calls and the three checked above make five; what follows comes from the user's
    // actions on the window.
    EXPECT_EQ(delegates.calls.mid(5),
              (QStringList{QStringLiteral("attention(104)"), QStringLiteral("sessionEnd")}));
}

TEST_F(UpdaterTest, ABackgroundCheckLeavesAnOrdinaryUpdateToAnApplicationThatAnnouncesItself) {
    delegates.announcesItself = true;
    updater().checkForUpdatesInBackground();
    serve(twoReleases);
    // The delegate announces updates itself and does not ask for this ordinary one to be shown, so
    // willShow names the application and the presenter stays unused.
    EXPECT_EQ(delegates.calls.mid(2), (QStringList{QStringLiteral("found(104)"),
                                                   QStringLiteral("willShow(application, 104, scheduled)"),
                                                   QStringLiteral("cycleEnd(background)")}));
    EXPECT_TRUE(presenter->shown().isEmpty());

    // A critical update is shown by the updater's window.
    delegates.calls.clear();
    // A new check is accepted although the application was left to show the earlier update.
    updater().checkForUpdatesInBackground();
    serve(FeedFixtures::feed({FeedFixtures::downloadItem("105", "<q:criticalUpdate/>")}));
    EXPECT_EQ(delegates.calls.mid(2),
              (QStringList{QStringLiteral("found(105)"), QStringLiteral("willShow(updater, 105, scheduled)"),
                           QStringLiteral("cycleEnd(background)")}));
    EXPECT_EQ(presenter->shown().size(), 1);
}

TEST_F(UpdaterTest, WithoutADelegatesAnswerTheNewestCompatibleNewerItemIsChosen) {
    updater().checkForUpdateInformation();
    // 109 is the highest version but needs system 13 and the host has 12; 100 equals the host's
    // build and is not newer. Of 101 and 103 the higher wins, wherever it stands in the feed.
    serve(FeedFixtures::feed(
        {FeedFixtures::downloadItem("101"),
         FeedFixtures::downloadItem("109", "<q:minimumSystemVersion>13</q:minimumSystemVersion>"),
         FeedFixtures::downloadItem("103"), FeedFixtures::downloadItem("100")}));
    EXPECT_TRUE(delegates.calls.contains(QStringLiteral("found(103)")));

    delegates.calls.clear();
    updater().checkForUpdateInformation();
    // An equal build and an older one: neither is an update.
    serve(FeedFixtures::feed({FeedFixtures::downloadItem("100"), FeedFixtures::downloadItem("99")}));
    EXPECT_EQ(delegates.calls.mid(2),
              (QStringList{QStringLiteral("notFound"), QStringLiteral("cycleEnd(informationOnly)")}));
}

TEST_F(UpdaterTest, FailuresAreReportedOnlyAsTheEndOfTheCycle) {
    // The first two cases fail in the fetch and carry its error through unchanged. The other two
    // arrive as a body and fail in parsing, as broken XML or as well-formed markup that is not a
    // feed.
    const struct {
        const char* name;
        FeedFetchResult result;
        UpdateError::Kind kind;
    } cases[] = {
        {"connection failed",
         {{}, UpdateError{UpdateError::Kind::fetchFailed, QStringLiteral("closed")}},
         UpdateError::Kind::fetchFailed},
        {"too large",
         {{}, UpdateError{UpdateError::Kind::feedTooLarge, QStringLiteral("large")}},
         UpdateError::Kind::feedTooLarge},
        {"invalid XML", {"<rss><channel><item>", std::nullopt}, UpdateError::Kind::malformedFeed},
        {"not RSS", {"<html><body>Not found</body></html>", std::nullopt}, UpdateError::Kind::malformedFeed},
    };
    for (const auto& failure : cases) {
        delegates.calls.clear();
        delegates.errors.clear();
        updater().checkForUpdateInformation();
        clock->runUntilIdle();
        ASSERT_TRUE(fetcher->complete(failure.result)) << failure.name;
        // Compared without running the clock again, so the cycle ends within complete(). The
        // single entry also shows that the delegate is asked nothing about a feed that failed.
        EXPECT_EQ(delegates.calls, QStringList{QStringLiteral("cycleEnd(informationOnly, error)")})
            << failure.name;
        ASSERT_EQ(delegates.errors.size(), 1);
        EXPECT_EQ(delegates.errors.first()->kind, failure.kind) << failure.name;
    }
}

TEST_F(UpdaterTest, AFeedThatDoesNotArriveWithinThirtySecondsEndsTheCycleWithAnError) {
    updater().checkForUpdates();
    // Starts the fetch, from which the thirty seconds count: 29.9 must change nothing, and 0.1
    // more ends the cycle.
    clock->runUntilIdle();
    clock->advance(29.9);
    EXPECT_TRUE(delegates.calls.isEmpty());
    clock->advance(0.1);
    EXPECT_EQ(delegates.calls,
              (QStringList{QStringLiteral("cycleEnd(visible, error)"), QStringLiteral("sessionEnd")}));
    EXPECT_EQ(delegates.errors.first()->kind, UpdateError::Kind::timedOut);
    EXPECT_EQ(fetcher->cancelCount(), 1);
    EXPECT_FALSE(fetcher->complete({twoReleases, std::nullopt})) << "the late answer is dropped";
    // Still the cycle's end and the session's end, so the late answer added no report.
    EXPECT_EQ(delegates.calls.size(), 2);
}

TEST_F(UpdaterTest, RequestsDuringACycleWaitOnePerKindAndEachEndsOnce) {
    // This request starts a cycle at once and is no longer waiting. The third call, of the same
    // kind, is therefore queued and returns true, while the fourth finds a background check
    // already waiting and returns false.
    EXPECT_TRUE(updater().checkForUpdateInformation());
    EXPECT_TRUE(updater().checkForUpdatesInBackground());
    EXPECT_TRUE(updater().checkForUpdateInformation());
    EXPECT_FALSE(updater().checkForUpdatesInBackground()) << "merged with the one waiting";
    EXPECT_TRUE(updater().checkForUpdates());
    // Five requests less the merged one leave four cycles, each needing its own answer. They run
    // in the order they were queued, so the visible check comes last.
    for (int cycle = 0; cycle < 4; ++cycle) {
        serve(FeedFixtures::feed({}));
    }
    EXPECT_FALSE(fetcher->isFetching());
    QStringList ends;
    for (const QString& call : delegates.calls) {
        if (call.startsWith(QLatin1String("cycleEnd"))) {
            ends << call;
        }
    }
    EXPECT_EQ(ends, (QStringList{
                        QStringLiteral("cycleEnd(informationOnly)"), QStringLiteral("cycleEnd(background)"),
                        QStringLiteral("cycleEnd(informationOnly)"), QStringLiteral("cycleEnd(visible)")}));
}

TEST_F(UpdaterTest, WithoutAFeedAddressChecksAreDisabledButStillEnd) {
    make(QUrl());
    EXPECT_FALSE(updater().checksAreEnabled());
    controller->startUpdater();
    // Three days would cover three daily checks, besides the one due at the start.
    clock->advance(3 * 24 * 3600.0);
    EXPECT_TRUE(delegates.calls.isEmpty()) << "no automatic checks";
    // A request made by hand is still answered with an error, so a caller waiting for the end of
    // the cycle is not left hanging.
    updater().checkForUpdateInformation();
    clock->runUntilIdle();
    EXPECT_EQ(delegates.calls, QStringList{QStringLiteral("cycleEnd(informationOnly, error)")});
    EXPECT_EQ(delegates.errors.first()->kind, UpdateError::Kind::checksDisabled);
    EXPECT_TRUE(fetcher->fetchedURLs().isEmpty());
}

TEST_F(UpdaterTest, FeedsThatAreNotHttpsAreRefusedWithoutARequest) {
    for (const char* address : {"http://updates.example.com/appcast.xml", "file:///tmp/appcast.xml"}) {
        make(QUrl(QString::fromLatin1(address)));
        Platform::UnifiedLog::LogCapture log;
        // The delegates outlive make(), so the reports of the previous address have to be cleared.
        delegates.calls.clear();
        delegates.errors.clear();
        updater().checkForUpdateInformation();
        clock->runUntilIdle();
        EXPECT_TRUE(fetcher->fetchedURLs().isEmpty()) << address;
        EXPECT_EQ(delegates.calls, QStringList{QStringLiteral("cycleEnd(informationOnly, error)")})
            << address;
        EXPECT_EQ(delegates.errors.first()->kind, UpdateError::Kind::insecureFeed);
        EXPECT_TRUE(log.messages("SoftwareUpdate").first().startsWith(QLatin1String("Feed address refused")));
    }
}

TEST_F(UpdaterTest, StartingRunsTheFirstCheckAtOnceAndThenOneADay) {
    // The defaults hold no last check, so the first one is due with no delay.
    controller->startUpdater();
    serve(FeedFixtures::feed({}));
    EXPECT_TRUE(delegates.calls.contains(QStringLiteral("cycleEnd(background)")));
    // The test clock has not advanced, so the recorded time is exactly the start; the next check
    // is counted from it.
    EXPECT_EQ(defaults->dateForKey(UpdateScheduler::lastCheckTimeKey), wallClockStart);

    delegates.calls.clear();
    clock->advance(24 * 3600.0 - 1);
    // One second short of a day nothing is fetched; the following second starts the fetch.
    EXPECT_FALSE(fetcher->isFetching());
    clock->advance(1);
    EXPECT_TRUE(fetcher->isFetching());
}
