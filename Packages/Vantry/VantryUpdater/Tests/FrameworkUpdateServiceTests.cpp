/*
 * Drives the update service from both sides without a network: tests ask it for checks as the
 * application would, then play the framework by calling its delegate interfaces. A recording
 * driver notes what the service asks of the updater, and a reader task collects the events it
 * publishes. Delivery runs on a test clock, so the list is read through sent(), which first lets
 * pending work finish. Most tests follow one order: a check is requested, a choice is made from
 * the feed, a found or not-found verdict arrives, and the cycle ends. The last test instead lets
 * the service build its own updater.
 */
#include <QStringList>

#include <gtest/gtest.h>

#include "Concurrency/Task.h"
#include "Concurrency/Testing/TestClockScope.h"
#include "Platform/SoftwareUpdate/Testing/RecordingAlertPresenter.h"
#include "Platform/SoftwareUpdate/Testing/ScriptedFeedFetcher.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "Vantry/VantryUpdater/FrameworkUpdateService.h"

using namespace Platform::SoftwareUpdate;

// Readable failures: the case and the release's identifier.
static void PrintTo(const UpdateServiceEvent& event, std::ostream* out) {
    // Indexed by the numeric value of the kind, so the names must stay in the order of the enum's
    // values, as must the availability names below. A new kind needs a name here, or the lookup
    // reads past the array.
    const char* kinds[] = {"availabilityChanged", "scheduledUpdateFound", "attentionReceived",
                           "sessionFinished"};
    *out << kinds[static_cast<int>(event.kind())];
    if (const auto* changed = event.as<UpdateServiceEvent::AvailabilityChanged>()) {
        const char* availabilities[] = {"checking", "upToDate", "installable",
                                        "failed",   "disabled", "unknown"};
        *out << "(" << availabilities[static_cast<int>(changed->availability.kind())];
        if (const auto* installable = changed->availability.as<UpdateAvailability::Installable>()) {
            *out << " " << installable->release.id().rawValue().toStdString();
        }
        *out << ")";
    } else if (const auto* found = event.as<UpdateServiceEvent::ScheduledUpdateFound>()) {
        *out << "(" << found->release.id().rawValue().toStdString() << ")";
    }
}

namespace {

// The 125 milliseconds matter: an up-to-date date cut to whole seconds would not equal this one.
const QDateTime now(QDate(2026, 12, 17), QTime(9, 15, 0, 125), Qt::UTC);

// Notes the requests and does nothing else, so no check ever reports back by itself; a test has to
// deliver the framework's reports.
class RecordingDriver : public UpdaterDriving {
public:
    QStringList calls;
    void startUpdater() override { calls << QStringLiteral("start"); }
    void checkForUpdates() override { calls << QStringLiteral("visible"); }
    void checkForUpdateInformation() override { calls << QStringLiteral("informationOnly"); }
    void checkForUpdatesInBackground() override { calls << QStringLiteral("background"); }
};

// Reads a stream of the service into a list until the test ends.
Concurrency::Task<void> record(Concurrency::AsyncStream<UpdateServiceEvent> stream,
                               std::shared_ptr<QList<UpdateServiceEvent>> events) {
    // The loop ends when the stream gives an empty value. Both parameters are taken by value
    // because the coroutine keeps its own copies across suspensions, where references to the
    // caller's temporaries would dangle.
    while (auto event = co_await stream.next()) {
        events->append(*event);
    }
}

std::shared_ptr<const UpdateHost> host() {
    return std::make_shared<const UpdateHost>(UpdateHost{QStringLiteral("Debian GNU/Linux"),
                                                         QStringLiteral("12"), QStringLiteral("Quillet"),
                                                         QStringLiteral("100"), QStringLiteral("1.0")});
}

AppcastItem feedItem(const QString& version, bool critical = false, bool informationOnly = false) {
    AppcastItem item;
    item.host = host();
    item.versionString = version;
    item.displayVersionString = version;
    item.fileURL = QUrl(QStringLiteral("https://downloads.example.com/Quillet-%1.tar.gz").arg(version));
    item.isCriticalUpdate = critical;
    item.isInformationOnlyUpdate = informationOnly;
    return item;
}

UpdateAvailability checking(UpdateCheckOrigin origin) {
    return UpdateAvailability::checking(origin);
}

UpdateServiceEvent changed(const UpdateAvailability& availability) {
    return UpdateServiceEvent::availabilityChanged(availability);
}

// The constructor starts a reader before the test body runs, so the list also holds the first
// event a test causes.
class FrameworkUpdateServiceTest : public ::testing::Test {
protected:
    FrameworkUpdateServiceTest() { listen(events); }

    void listen(const std::shared_ptr<QList<UpdateServiceEvent>>& into) {
        readers.push_back(record(service.events(), into));
    }
    // Returns everything delivered since the last clearSent(), not just what is new, so sizes add
    // up over a test and later parts are picked out with mid() or last().
    QList<UpdateServiceEvent> sent() {
        clock->runUntilIdle();
        return *events;
    }
    // Forgets what was sent so far, once it has been delivered.
    void clearSent() {
        clock->runUntilIdle();
        events->clear();
    }
    // Expected releases come from the same mapper that turns feed items into releases elsewhere;
    // its own rules are covered by its own tests.
    UpdateRelease release(const AppcastItem& item) const { return FeedReleaseMapper().map(item); }

    // The framework's reports of one check that found `found` among `items`, as our updater makes them.
    void frameworkFinds(const QList<AppcastItem>& items,
                        UpdateCheckKind kind = UpdateCheckKind::informationOnly,
                        const std::optional<UpdateError>& error = std::nullopt) {
        UpdaterDelegate& delegate = service;
        // The choice comes before the verdict because the service stages it here and publishes it
        // when the verdict arrives. An empty item means that nothing in the feed qualifies; a
        // missing answer is treated the same way in this helper.
        const auto best = delegate.bestValidUpdate(Appcast{items});
        if (best && !best->isEmpty()) {
            delegate.didFindValidUpdate(*best);
        } else {
            delegate.didNotFindUpdate(UpdateError{UpdateError::Kind::noUpdate, {}});
        }
        // The cycle ends after either verdict. An error given here therefore arrives when the
        // result is already known, unlike one that ends a cycle with no verdict.
        delegate.didFinishUpdateCycle(kind, error);
    }

    // Members are built from top to bottom and destroyed in reverse. The clock comes first so that
    // it exists before the service and its streams and outlives them; the driver must precede the
    // service that receives it, and the readers go first at the end.
    Concurrency::TestClockScope clock;
    std::shared_ptr<RecordingDriver> driver = std::make_shared<RecordingDriver>();
    // The installed version is 100, so a feed item needs a higher version to count as an update:
    // 101 qualifies, while 100 and 99 do not.
    FrameworkUpdateService service{QStringLiteral("100"), UpdateEntitlementSnapshot::standard(),
                                   [] { return now; }, [] { return UpdaterConfiguration{}; }, driver};
    std::shared_ptr<QList<UpdateServiceEvent>> events = std::make_shared<QList<UpdateServiceEvent>>();
    std::vector<Concurrency::Task<void>> readers;
};

} // namespace

TEST_F(FrameworkUpdateServiceTest, AUserCheckWithAnUpdateOpensTheWindowWhenTheCycleEnds) {
    service.start();
    service.checkForUpdates(UpdateCheckOrigin::userInitiated);
    EXPECT_TRUE(service.isDiscoveryActive());
    UpdaterDelegate& delegate = service;
    // The newest item sits in the middle, so picking the first or the last one would fail. 103 has
    // to win over 101 and 102.
    const QList<AppcastItem> items{feedItem(QStringLiteral("101")), feedItem(QStringLiteral("103")),
                                   feedItem(QStringLiteral("102"))};
    const auto best = delegate.bestValidUpdate(Appcast{items});
    ASSERT_TRUE(best);
    EXPECT_EQ(*best, items[1]);
    EXPECT_EQ(sent().size(), 1) << "the staged choice is not published before the verdict";
    delegate.didFindValidUpdate(*best);
    // The found report alone does not open the window; the visible check is asked for once the
    // information-only cycle has ended.
    EXPECT_EQ(driver->calls, (QStringList{QStringLiteral("start"), QStringLiteral("informationOnly")}));
    delegate.didFinishUpdateCycle(UpdateCheckKind::informationOnly, std::nullopt);

    EXPECT_EQ(sent(),
              (QList<UpdateServiceEvent>{changed(checking(UpdateCheckOrigin::userInitiated)),
                                         changed(UpdateAvailability::installable(release(items[1])))}));
    EXPECT_EQ(driver->calls, (QStringList{QStringLiteral("start"), QStringLiteral("informationOnly"),
                                          QStringLiteral("visible")}));
    // The session counts as active from the moment the window is requested, before willShowUpdate
    // confirms it. That is what stops the next found report from asking for the window a second
    // time.
    EXPECT_TRUE(service.isUpdateSessionActive());
    EXPECT_FALSE(service.isDiscoveryActive());

    // The visible check's reports commit the choice again; the session is active, so nothing more is asked.
    frameworkFinds(items, UpdateCheckKind::visible);
    service.userDriverDelegate().willShowUpdate(true, items[1], UpdateState{true});
    service.userDriverDelegate().updateSessionWillFinish();
    // The first two events were compared above, so mid(2) leaves those of the visible check and
    // the end of the session.
    EXPECT_EQ(sent().mid(2),
              (QList<UpdateServiceEvent>{changed(UpdateAvailability::installable(release(items[1]))),
                                         UpdateServiceEvent::sessionFinished()}));
    EXPECT_EQ(driver->calls.size(), 3);
    EXPECT_FALSE(service.isUpdateSessionActive());
}

// An item with the installed version, 100, is not an update, and neither is 99. The
// information-only check stays silent: the driver is not asked for a visible one.
TEST_F(FrameworkUpdateServiceTest, AUserCheckWithoutAnUpdateIsUpToDateAndShowsNothing) {
    service.checkForUpdates(UpdateCheckOrigin::userInitiated);
    frameworkFinds({feedItem(QStringLiteral("100")), feedItem(QStringLiteral("99"))});
    EXPECT_EQ(sent(), (QList<UpdateServiceEvent>{changed(checking(UpdateCheckOrigin::userInitiated)),
                                                 changed(UpdateAvailability::upToDate(now))}));
    EXPECT_EQ(driver->calls, QStringList{QStringLiteral("informationOnly")});
}

TEST_F(FrameworkUpdateServiceTest, NoUpdateReportedWithoutAStagedChoiceIsUpToDate) {
    service.checkForUpdates(UpdateCheckOrigin::scheduled);
    UpdaterDelegate& delegate = service;
    // No choice was requested from the service first, so the verdict alone must be enough to reach
    // a result. A scheduled check goes to the driver as a background check, not as an
    // information-only one.
    delegate.didNotFindUpdate(UpdateError{UpdateError::Kind::noUpdate, {}});
    EXPECT_EQ(sent(), (QList<UpdateServiceEvent>{changed(checking(UpdateCheckOrigin::scheduled)),
                                                 changed(UpdateAvailability::upToDate(now))}));
    EXPECT_EQ(driver->calls, QStringList{QStringLiteral("background")});
}

TEST_F(FrameworkUpdateServiceTest, ACycleErrorWhileCheckingFailsAndDropsAPendingPresentation) {
    service.checkForUpdates(UpdateCheckOrigin::userInitiated);
    UpdaterDelegate& delegate = service;
    // No verdict came before the error, so the service is still checking and the error becomes the
    // result. The timeout is reported as the general failure, unavailable.
    delegate.didFinishUpdateCycle(UpdateCheckKind::informationOnly,
                                  UpdateError{UpdateError::Kind::timedOut, {}});
    EXPECT_EQ(sent(), (QList<UpdateServiceEvent>{
                          changed(checking(UpdateCheckOrigin::userInitiated)),
                          changed(UpdateAvailability::failed(UpdateCheckFailure::unavailable))}));
    EXPECT_FALSE(service.isDiscoveryActive());

    // An error after the found report leaves the result, and the pending window still opens.
    clearSent();
    service.checkForUpdates(UpdateCheckOrigin::userInitiated);
    frameworkFinds({feedItem(QStringLiteral("101"))}, UpdateCheckKind::informationOnly,
                   UpdateError{UpdateError::Kind::fetchFailed, {}});
    // The fetch error arrived with the end of the cycle, after the release was found, so the last
    // event is still the installable release and not a failure.
    EXPECT_EQ(sent().last(),
              changed(UpdateAvailability::installable(release(feedItem(QStringLiteral("101"))))));
    EXPECT_EQ(driver->calls.last(), QStringLiteral("visible"));
}

// While a user's check is running, both a second user check and a scheduled one are dropped: one
// checking event is sent and the driver is asked once.
TEST_F(FrameworkUpdateServiceTest, ASecondUserCheckDuringTheFirstDoesNothing) {
    service.checkForUpdates(UpdateCheckOrigin::userInitiated);
    service.checkForUpdates(UpdateCheckOrigin::userInitiated);
    service.checkForUpdates(UpdateCheckOrigin::scheduled);
    EXPECT_EQ(sent().size(), 1);
    EXPECT_EQ(driver->calls, QStringList{QStringLiteral("informationOnly")});
}

TEST_F(FrameworkUpdateServiceTest, DuringASessionAUserCheckOnlyAsksForTheWindow) {
    // The first argument says whether the updater shows the update itself; with true, the session
    // begins and nothing is left for the application to announce.
    service.userDriverDelegate().willShowUpdate(true, feedItem(QStringLiteral("101")), UpdateState{false});
    EXPECT_TRUE(service.isUpdateSessionActive());
    service.checkForUpdates(UpdateCheckOrigin::scheduled);
    // The user's check goes straight to the visible request, skipping the information-only step,
    // so no discovery starts. The scheduled check before it is ignored.
    service.checkForUpdates(UpdateCheckOrigin::userInitiated);
    EXPECT_TRUE(sent().isEmpty()) << "beginning a session sends nothing";
    EXPECT_EQ(driver->calls, QStringList{QStringLiteral("visible")});
    EXPECT_FALSE(service.isDiscoveryActive());
    service.userDriverDelegate().updateSessionWillFinish();
    EXPECT_EQ(sent(), QList<UpdateServiceEvent>{UpdateServiceEvent::sessionFinished()});
}

// Both finds publish the availability, but the announcement is tied to the release last announced,
// so the second find of 101 adds only a changed event: three events in all, not four.
TEST_F(FrameworkUpdateServiceTest, ScheduledResultsAreAnnouncedOnceEach) {
    const AppcastItem item = feedItem(QStringLiteral("101"));
    const auto installable = UpdateAvailability::installable(release(item));
    frameworkFinds({item}, UpdateCheckKind::background);
    frameworkFinds({item}, UpdateCheckKind::background);
    EXPECT_EQ(sent(), (QList<UpdateServiceEvent>{changed(installable),
                                                 UpdateServiceEvent::scheduledUpdateFound(release(item)),
                                                 changed(installable)}));

    // Left to the application after being announced: the session is marked, nothing is sent.
    service.userDriverDelegate().willShowUpdate(false, item, UpdateState{false});
    EXPECT_TRUE(service.isUpdateSessionActive());
    EXPECT_EQ(sent().size(), 3);
    service.userDriverDelegate().updateSessionWillFinish();

    // An up-to-date result forgets the announcement, so the same release is announced again.
    clearSent();
    frameworkFinds({}, UpdateCheckKind::background);
    frameworkFinds({item}, UpdateCheckKind::background);
    EXPECT_EQ(sent(),
              (QList<UpdateServiceEvent>{changed(UpdateAvailability::upToDate(now)), changed(installable),
                                         UpdateServiceEvent::scheduledUpdateFound(release(item))}));
}

TEST_F(FrameworkUpdateServiceTest, CriticalAndInformationOnlyReleasesAreRecordedButNotAnnounced) {
    for (const AppcastItem& item :
         {feedItem(QStringLiteral("101"), true), feedItem(QStringLiteral("102"), false, true)}) {
        // Clears the sessionFinished event left by the previous pass, so each pass compares its
        // own events alone. The two items have different versions, so the record of the first
        // cannot hide an announcement of the second.
        clearSent();
        frameworkFinds({item}, UpdateCheckKind::background);
        EXPECT_EQ(sent(), QList<UpdateServiceEvent>{changed(UpdateAvailability::installable(release(item)))});
        // Recorded: the updater leaving the same release to the application announces nothing.
        service.userDriverDelegate().willShowUpdate(false, item, UpdateState{false});
        EXPECT_EQ(sent().size(), 1);
        service.userDriverDelegate().updateSessionWillFinish();
    }
}

TEST_F(FrameworkUpdateServiceTest, AnUpdateLeftToTheApplicationBeforeItsFoundReportIsAnnouncedTwice) {
    const AppcastItem item = feedItem(QStringLiteral("101"));
    // The order matters. Here the application is handed the update before any found report, so
    // this call announces it, and the found report that follows announces it again. With the found
    // report first, as in the test of scheduled results, the hand-over stays silent.
    service.userDriverDelegate().willShowUpdate(false, item, UpdateState{false});
    frameworkFinds({item}, UpdateCheckKind::background);
    EXPECT_EQ(sent(), (QList<UpdateServiceEvent>{UpdateServiceEvent::scheduledUpdateFound(release(item)),
                                                 changed(UpdateAvailability::installable(release(item))),
                                                 UpdateServiceEvent::scheduledUpdateFound(release(item))}));
    // A user's check found by the updater's window is not the application's to announce.
    service.userDriverDelegate().updateSessionWillFinish();
    clearSent();
    // The state's true marks a check the user started. Version 102 has not been announced yet, so
    // the silence comes from that flag and not from an earlier announcement.
    service.userDriverDelegate().willShowUpdate(false, feedItem(QStringLiteral("102")), UpdateState{true});
    EXPECT_TRUE(sent().isEmpty());
}

// The event carries the identifier alone, not the whole release, so a receiver matches it against
// a release it already knows.
TEST_F(FrameworkUpdateServiceTest, AttentionNamesTheRelease) {
    service.userDriverDelegate().didReceiveUserAttention(feedItem(QStringLiteral("101")));
    EXPECT_EQ(sent(), QList<UpdateServiceEvent>{UpdateServiceEvent::attentionReceived(UpdateRelease::ID(
                          QStringLiteral("101|https://downloads.example.com/Quillet-101.tar.gz")))});
}

// The user's check finds nothing, but that does not use up the wish to see a window. When a
// background check then finds 101, the service asks for the visible check, as if the user's own
// check had found it.
TEST_F(FrameworkUpdateServiceTest, ACheckTheUpdaterStartsAfterAUserCheckIsPresentedAsTheUsers) {
    service.checkForUpdates(UpdateCheckOrigin::userInitiated);
    frameworkFinds({});
    frameworkFinds({feedItem(QStringLiteral("101"))}, UpdateCheckKind::background);
    EXPECT_EQ(driver->calls, (QStringList{QStringLiteral("informationOnly"), QStringLiteral("visible")}));
    EXPECT_TRUE(service.isUpdateSessionActive());
}

TEST_F(FrameworkUpdateServiceTest, TheFirstOfItemsWithTheSameIdentifierAnswers) {
    AppcastItem first = feedItem(QStringLiteral("101"));
    first.title = QStringLiteral("first");
    // The title is not part of the identifier, so both items map to the same one and the titles
    // tell which item came back.
    AppcastItem second = first;
    second.title = QStringLiteral("second");
    UpdaterDelegate& delegate = service;
    const auto best = delegate.bestValidUpdate(Appcast{{first, second}});
    ASSERT_TRUE(best);
    EXPECT_EQ(best->title, QStringLiteral("first"));
    // When nothing qualifies, the answer is present but holds an empty item, which is why it can
    // be dereferenced without a check.
    EXPECT_TRUE(delegate.bestValidUpdate(Appcast{{feedItem(QStringLiteral("99"))}})->isEmpty());
}

TEST_F(FrameworkUpdateServiceTest, TheEntitlementDecidesTheChannelsFromTheNextAnswerOn) {
    UpdaterDelegate& delegate = service;
    // The standard entitlement allows no extra channels, so an item on the beta channel is passed
    // over even though 105 is newer than 100.
    EXPECT_TRUE(delegate.allowedChannels().isEmpty());
    AppcastItem beta = feedItem(QStringLiteral("105"));
    beta.channel = QStringLiteral("beta");
    EXPECT_TRUE(delegate.bestValidUpdate(Appcast{{beta}})->isEmpty());
    // Changing the entitlement sends no event and starts no check; the new channels apply when the
    // delegate is next asked.
    service.updateEntitlement(UpdateEntitlementSnapshot({QStringLiteral("beta")}));
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(delegate.allowedChannels(), QSet<QString>{QStringLiteral("beta")});
    EXPECT_EQ(*delegate.bestValidUpdate(Appcast{{beta}}), beta);
}

TEST_F(FrameworkUpdateServiceTest, StreamsGetOnlyLaterEventsAndAStoppedOneGoes) {
    service.checkForUpdates(UpdateCheckOrigin::userInitiated);
    auto late = std::make_shared<QList<UpdateServiceEvent>>();
    // This stream opens after the checking event was sent, so it must receive the result alone,
    // while the fixture's own stream gets both events.
    listen(late);
    auto stopped = std::make_shared<QList<UpdateServiceEvent>>();
    listen(stopped);
    readers.back().cancel();
    // Lets the cancellation take effect before the next event is sent, so that the stopped reader
    // cannot still pick it up.
    clock->runUntilIdle();
    frameworkFinds({});
    EXPECT_EQ(sent().size(), 2);
    EXPECT_EQ(*late, QList<UpdateServiceEvent>{changed(UpdateAvailability::upToDate(now))});
    EXPECT_TRUE(stopped->isEmpty());
}

// Works without the fixture because the fixture passes in a driver. With a null driver the service
// builds its own updater from the configuration, and does so at the first start rather than in the
// constructor.
TEST(FrameworkUpdateServiceCreation, TheUpdaterIsMadeOnTheFirstStartOnce) {
    Concurrency::TestClockScope clock;
    int configurations = 0;
    auto fetcher = std::make_shared<ScriptedFeedFetcher>();
    FrameworkUpdateService service(
        QStringLiteral("100"), UpdateEntitlementSnapshot::standard(), [] { return now; },
        [&] {
            // Counts how often the configuration is asked for. The counter and the fetcher are
            // captured by reference, so they are declared before the service and outlive it.
            ++configurations;
            return UpdaterConfiguration{QUrl(QStringLiteral("https://updates.example.com/appcast.xml")),
                                        host(),
                                        fetcher,
                                        std::make_shared<RecordingAlertPresenter>(),
                                        Platform::UserDefaults::inMemory(),
                                        [] { return now; }};
        },
        nullptr);
    EXPECT_EQ(configurations, 0);
    EXPECT_EQ(service.updaterController(), nullptr);
    service.start();
    ASSERT_NE(service.updaterController(), nullptr);
    UpdaterController* controller = service.updaterController();
    EXPECT_TRUE(controller->updater().isStarted());
    service.checkForUpdates(UpdateCheckOrigin::userInitiated);
    // A second start must keep the same controller and not ask for the configuration again; a
    // rebuilt updater would lose the check in progress.
    service.start();
    EXPECT_EQ(configurations, 1);
    EXPECT_EQ(service.updaterController(), controller);
    clock->runUntilIdle();
    // The one user check leads to a single feed request, even though start was called twice.
    EXPECT_EQ(fetcher->fetchedURLs().size(), 1);
}
