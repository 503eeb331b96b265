/*
 * Drives a VantryController through launches, changelog loads, marks as read and updater events,
 * with in-memory stores and a fake updater behind it. A test sets up the fakes, builds the
 * controller, begins operations as tasks and lets the test clock run them. It then compares the
 * controller's state, the events its stream delivered, the diagnostics it recorded and the calls
 * the fakes saw. Delays set on the store hold an operation open, so that a second one can be
 * started in the middle of it. Fakes have to be changed before the operation they are meant to
 * affect.
 */
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

#include "Concurrency/Testing/TestClockScope.h"
#include "Plinth/CustomProtocols/ErrorException.h"
#include "TestSupport/TemporaryHome.h"
#include "Vantry/Vantry/Tests/ChangelogStoreFakes.h"
#include "Vantry/Vantry/Tests/FakeUpdateService.h"
#include "Vantry/Vantry/VantryController.h"

using Concurrency::Task;

namespace {

// The comment line is dropped when the document is parsed, so the markdown the controller offers
// is shorter than these bytes. LaunchContexts checks that exact result.
const QByteArray notes = "# Quillet 1.0\n<!-- checked by the release script -->\n- Tags in the menu bar\n";

// Appends each event until the stream answers with nothing, which ends the loop. The stream is
// taken by value so that it lives in the coroutine's frame across suspensions; the vector is only
// pointed to and has to outlive the task.
Task<void> collect(Concurrency::AsyncStream<VantryEvent> stream, std::vector<VantryEvent>* into) {
    while (const std::optional<VantryEvent> event = co_await stream.next()) {
        into->push_back(*event);
    }
}

class VantryControllerTest : public testing::Test {
protected:
    // A marker that differs from the checksum of the notes makes them unread. With no marker at
    // all the controller would treat the launch as the first one and present nothing, so tests of
    // that path reset it.
    VantryControllerTest() { store->checksum = QStringLiteral("checksum of older notes"); }

    // Writes the bytes into the temporary home and returns their URL. The file is closed when the
    // function returns, so the content is complete before a controller reads it. The path is the
    // same on each call, so a later call replaces the earlier notes.
    QUrl notesFile(const QByteArray& bytes = notes) {
        const QString path = QDir(TestSupport::currentHome().path()).filePath(QStringLiteral("Changelog.md"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QUrl::fromLocalFile(path);
    }

    VantryConfiguration configuration(std::optional<QUrl> document, bool presentsOnRestoredLaunch = false) {
        return VantryConfiguration(
            AppIdentity(QStringLiteral("Quillet"), QStringLiteral("co.ferrowin.Quillet"),
                        QStringLiteral("1.0"), QStringLiteral("1")),
            DistributionTrack::production, ApplicationPresentationStyle::menuBar,
            ChangelogConfiguration(std::move(document), QStringLiteral("1.0"), QStringLiteral("What's New"),
                                   std::nullopt, presentsOnRestoredLaunch));
    }

    // Builds the controller under test and begins collecting its events before the test can start
    // it, so that no early event is missed. The default notes file is written only when no
    // configuration is given. The returned reference stays valid as long as the fixture holds this
    // controller.
    VantryController& makeController(std::optional<VantryConfiguration> given = std::nullopt) {
        controller = std::make_unique<VantryController>(
            given ? *given : configuration(notesFile()), VantryState::initial(), updates, store, legacy,
            AccessDiagnostics{[this](const AccessDiagnosticEvent& event) { diagnostics.push_back(event); }},
            VantryTimeSource::live());
        reader = collect(controller->events(), &events);
        return *controller;
    }

    // The summary expected for the default notes. Its checksum comes from the parser rather than
    // from a literal, so editing the notes above needs no change here.
    ChangelogSummary summary() const {
        return ChangelogSummary(QStringLiteral("1.0"), QStringLiteral("What's New"),
                                ChangelogDocument::fromBytes(notes, QString(), QString()).checksum());
    }

    std::vector<VantryEvent> presentedOnce() const {
        return {VantryEvent::changelogBecameAvailable(summary())};
    }

    // Member order matters: the clock is created first and destroyed last, so it is in place for
    // as long as the controller and its tasks exist.
    Concurrency::TestClockScope clock;
    std::shared_ptr<InMemoryChangelogStore> store = std::make_shared<InMemoryChangelogStore>();
    std::shared_ptr<InMemoryLegacyChangelogSource> legacy = std::make_shared<InMemoryLegacyChangelogSource>();
    std::shared_ptr<FakeUpdateService> updates = std::make_shared<FakeUpdateService>();
    std::vector<AccessDiagnosticEvent> diagnostics;
    std::vector<VantryEvent> events;
    std::unique_ptr<VantryController> controller;
    // Declared last and so destroyed first, while the controller and the vector it writes to still
    // exist.
    Task<void> reader;
};

// Loading and presenting are separate steps: the load ends in unread, and only the ready signal
// turns that into presented and sends the event.
TEST_F(VantryControllerTest, UnreadNotesWaitForTheLaunchToBeReadyAndAreAnnouncedOnce) {
    VantryController& service = makeController();
    auto started = service.start(LaunchContext::userInitiated);
    // Runs the work that is ready without moving time forward, so anything waiting on a delay
    // stays pending.
    clock->runUntilIdle();
    ASSERT_TRUE(started.isFinished());
    EXPECT_EQ(service.state().changelog, ChangelogStatus::unread(summary()));
    EXPECT_TRUE(events.empty());

    service.markLaunchPresentationReady();
    clock->runUntilIdle();
    EXPECT_EQ(service.state().changelog, ChangelogStatus::presented(summary()));
    EXPECT_EQ(events, presentedOnce());

    // The notes are already presented, so a repeated signal must not send a second event.
    service.markLaunchPresentationReady();
    clock->runUntilIdle();
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(diagnostics, std::vector<AccessDiagnosticEvent>{
                               AccessDiagnosticEvent::operation(QStringLiteral("vantry.start"))});
}

// The ready signal arrives while nothing is known to be unread yet. The controller has to remember
// it and present the notes once the load is done.
TEST_F(VantryControllerTest, ReadyBeforeTheLoadEndsAnnouncesWhenItEnds) {
    // Each read takes one unit and the start makes two in a row, so it is still pending at 1 and
    // finished at 2.
    store->readDelay = 1;
    VantryController& service = makeController();
    auto started = service.start(LaunchContext::userInitiated);
    service.markLaunchPresentationReady();
    clock->runUntilIdle();
    EXPECT_FALSE(started.isFinished());
    EXPECT_TRUE(events.empty());

    // The legacy migration reads the marker first, then the load.
    clock->advance(1);
    EXPECT_FALSE(started.isFinished());
    EXPECT_TRUE(events.empty());
    clock->advance(1);
    ASSERT_TRUE(started.isFinished());
    EXPECT_EQ(service.state().changelog, ChangelogStatus::presented(summary()));
    EXPECT_EQ(events, presentedOnce());
}

// One row of the launch table: the context and the configured flag go in, and presents is the
// expected outcome.
struct LaunchCase {
    const char* name;
    LaunchContext launch;
    bool presentsOnRestoredLaunch;
    bool presents;
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name in its messages
// instead of the raw bytes of the struct. It has to stay in the namespace of LaunchCase.
void PrintTo(const LaunchCase& launch, std::ostream* out) {
    *out << launch.name;
}

class LaunchContexts : public VantryControllerTest, public testing::WithParamInterface<LaunchCase> {};

// A launch that presents nothing leaves the notes unread rather than current, and the document is
// available either way, so they can still be opened later.
TEST_P(LaunchContexts, DecideWhetherUnreadNotesArePresented) {
    VantryController& service =
        makeController(configuration(notesFile(), GetParam().presentsOnRestoredLaunch));
    auto started = service.start(GetParam().launch);
    service.markLaunchPresentationReady();
    clock->runUntilIdle();
    ASSERT_TRUE(started.isFinished());
    EXPECT_EQ(service.state().changelog, GetParam().presents ? ChangelogStatus::presented(summary())
                                                             : ChangelogStatus::unread(summary()));
    EXPECT_EQ(events, GetParam().presents ? presentedOnce() : std::vector<VantryEvent>{});
    ASSERT_TRUE(service.changelogDocument());
    EXPECT_EQ(service.changelogDocument()->markdown(),
              QStringLiteral("# Quillet 1.0\n- Tags in the menu bar\n"));
}

// The flag decides for restored launches only: the login row sets it and still expects nothing,
// while the two restored rows differ in the flag alone.
INSTANTIATE_TEST_SUITE_P(
    Launches, LaunchContexts,
    testing::Values(LaunchCase{"user started", LaunchContext::userInitiated, false, true},
                    LaunchCase{"at login", LaunchContext::backgroundAutomation, true, false},
                    LaunchCase{"restored", LaunchContext::restored, false, false},
                    LaunchCase{"restored, configured", LaunchContext::restored, true, true}));

// Without a marker there is no older version to compare with, so the current notes count as seen.
// Storing their checksum lets a later launch recognise a change.
TEST_F(VantryControllerTest, TheFirstLaunchStoresTheChecksumAndShowsNothing) {
    store->checksum.reset();
    VantryController& service = makeController();
    auto started = service.start(LaunchContext::userInitiated);
    service.markLaunchPresentationReady();
    clock->runUntilIdle();
    ASSERT_TRUE(started.isFinished());
    EXPECT_EQ(store->checksum, summary().checksum());
    EXPECT_EQ(service.state().changelog, ChangelogStatus::current());
    ASSERT_TRUE(service.changelogDocument());
    EXPECT_EQ(service.changelogDocument()->summary(), summary());
    EXPECT_TRUE(events.empty());
}

TEST_F(VantryControllerTest, AMarkAsReadThatOvertakesALoadMakesTheLoadDropItsResult) {
    VantryController& service = makeController();
    service.start(LaunchContext::userInitiated);
    service.markLaunchPresentationReady();
    clock->runUntilIdle();
    ASSERT_EQ(events, presentedOnce());

    // The reload reads the old marker; before its answer arrives the user marks the notes read.
    store->readDelay = 1;
    auto reload = service.loadChangelog(LaunchContext::userInitiated);
    auto marked = service.markChangelogAsRead();
    clock->runUntilIdle();
    ASSERT_TRUE(marked.isFinished());
    // A finished task may have ended in an exception, and value() is what throws it, so
    // isFinished() alone does not show success.
    EXPECT_NO_THROW(marked.value());
    // Lets the reload's read complete. If its result were used, the old marker would make the
    // notes unread again and undo the mark, possibly with a second event.
    clock->advance(1);
    ASSERT_TRUE(reload.isFinished());
    EXPECT_EQ(service.state().changelog, ChangelogStatus::current());
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(store->checksum, summary().checksum());
}

// While one save is pending, a load and a second mark both finish at once without touching the
// store. This keeps a load from judging the notes by a marker that is about to change.
TEST_F(VantryControllerTest, NoLoadRunsWhileAMarkAsReadWaitsForTheStore) {
    VantryController& service = makeController();
    service.start(LaunchContext::userInitiated);
    clock->runUntilIdle();
    store->saveDelay = 1;
    // Forgets the reads made by the start, so that the exact comparison below covers only what
    // follows.
    store->calls.clear();

    auto marked = service.markChangelogAsRead();
    auto reload = service.loadChangelog(LaunchContext::userInitiated);
    auto secondMark = service.markChangelogAsRead();
    clock->runUntilIdle();
    EXPECT_TRUE(reload.isFinished());
    EXPECT_TRUE(secondMark.isFinished());
    EXPECT_EQ(store->calls, QStringList{QStringLiteral("save ") + summary().checksum()});
    // The state changes after the save has succeeded, not when it is requested.
    EXPECT_EQ(service.state().changelog, ChangelogStatus::unread(summary()));

    clock->advance(1);
    ASSERT_TRUE(marked.isFinished());
    EXPECT_EQ(service.state().changelog, ChangelogStatus::current());
    ASSERT_TRUE(service.changelogDocument()) << "the notes can still be shown";
}

// A failed save must leave both the state and the stored marker as they were. The retry shows that
// the failure also ends the pending mark; otherwise the second call would be ignored and the state
// would stay presented.
TEST_F(VantryControllerTest, AFailingSaveKeepsTheStateAndReachesTheCaller) {
    VantryController& service = makeController();
    service.start(LaunchContext::userInitiated);
    service.markLaunchPresentationReady();
    clock->runUntilIdle();
    store->failsSaving = true;

    auto failing = service.markChangelogAsRead();
    clock->runUntilIdle();
    ASSERT_TRUE(failing.isFinished());
    try {
        failing.value();
        // Reached only if value() did not throw, which would mean the error was lost.
        ADD_FAILURE() << "no error";
    } catch (const ErrorException& error) {
        EXPECT_EQ(error.error(), InMemoryChangelogStore::failure());
    }
    EXPECT_EQ(service.state().changelog, ChangelogStatus::presented(summary()));
    EXPECT_EQ(store->checksum, QStringLiteral("checksum of older notes"));

    store->failsSaving = false;
    auto retried = service.markChangelogAsRead();
    clock->runUntilIdle();
    EXPECT_NO_THROW(retried.value());
    EXPECT_EQ(service.state().changelog, ChangelogStatus::current());
}

// The notes file exists on disk, but nothing has loaded it because start() was not called. With no
// document there is no checksum to save, so the store is left alone and the call ends without an
// error.
TEST_F(VantryControllerTest, MarkingAsReadWithoutNotesDoesNothing) {
    VantryController& service = makeController();
    auto marked = service.markChangelogAsRead();
    clock->runUntilIdle();
    EXPECT_NO_THROW(marked.value());
    EXPECT_TRUE(store->calls.isEmpty());
    EXPECT_EQ(service.state(), VantryState::initial());
}

TEST_F(VantryControllerTest, StartRunsOnceAndASecondCallDoesNotWait) {
    store->readDelay = 1;
    VantryController& service = makeController();
    auto first = service.start(LaunchContext::userInitiated);
    // The second call returns finished while the first is still reading, so a caller must not take
    // its end as a sign that the notes are loaded.
    auto second = service.start(LaunchContext::userInitiated);
    EXPECT_TRUE(second.isFinished());
    EXPECT_FALSE(first.isFinished());
    // Covers both delayed reads of the first start, the migration's and the load's, at one unit
    // each.
    clock->advance(2);
    ASSERT_TRUE(first.isFinished());
    EXPECT_EQ(diagnostics.size(), 1u);
    // The whole list is compared, so this fixes the order as well: entitlement and event stream
    // are set up before the updater starts and can report anything.
    EXPECT_EQ(updates->calls, (QStringList{QStringLiteral("entitlement"), QStringLiteral("events"),
                                           QStringLiteral("start")}));
    EXPECT_EQ(legacy->calls.size(), 0) << "the store held a marker: no legacy key is read";
}

// A check has to reach a running updater, so it performs the updater's part of the start itself,
// before returning. The later start() must notice this and not repeat it, which leaves one start
// and two checks.
TEST_F(VantryControllerTest, CheckingBeforeStartStartsTheUpdaterFirst) {
    VantryController& service = makeController();
    service.checkForUpdates();
    EXPECT_EQ(updates->calls, (QStringList{QStringLiteral("entitlement"), QStringLiteral("events"),
                                           QStringLiteral("start"), QStringLiteral("check userInitiated")}));
    service.start(LaunchContext::userInitiated);
    service.checkForUpdates();
    clock->runUntilIdle();
    EXPECT_EQ(updates->calls.count(QStringLiteral("start")), 1);
    EXPECT_EQ(updates->calls.count(QStringLiteral("check userInitiated")), 2);
}

TEST_F(VantryControllerTest, UpdateEventsBecomeStateAndEvents) {
    VantryController& service = makeController();
    // A background launch presents no notes, so the event list below holds updater events only.
    service.start(LaunchContext::backgroundAutomation);
    clock->runUntilIdle();
    const UpdateRelease release(UpdateReleaseID(QStringLiteral("2.0")), QStringLiteral("200"),
                                QStringLiteral("2.0"), std::nullopt, std::nullopt, false, false, std::nullopt,
                                std::nullopt, std::nullopt, true);

    // An availability change goes into the state and sends no event. The other three are passed on
    // as events in the order sent, and the end of the session leaves the installable release in
    // place.
    updates->send(UpdateServiceEvent::availabilityChanged(UpdateAvailability::installable(release)));
    updates->send(UpdateServiceEvent::scheduledUpdateFound(release));
    updates->send(UpdateServiceEvent::attentionReceived(release.id()));
    updates->send(UpdateServiceEvent::sessionFinished());
    clock->runUntilIdle();
    EXPECT_EQ(service.state().updates, UpdateAvailability::installable(release));
    EXPECT_TRUE(service.state().updates.hasActionableUpdate());
    EXPECT_EQ(events, (std::vector<VantryEvent>{VantryEvent::scheduledUpdateFound(release),
                                                VantryEvent::updateAttentionReceived(release.id()),
                                                VantryEvent::updateSessionFinished()}));
}

TEST_F(VantryControllerTest, UnreadableNotesAreUnavailableAndRecordedOnce) {
    // These two bytes are not valid UTF-8, so the file can be opened but not decoded as text.
    VantryController& service = makeController(configuration(notesFile("# 1.0\n\xC0\xAF\n")));
    service.start(LaunchContext::userInitiated);
    service.markLaunchPresentationReady();
    clock->runUntilIdle();
    EXPECT_EQ(service.state().changelog, ChangelogStatus::unavailable());
    EXPECT_FALSE(service.changelogDocument());
    // One failure for one load: the ready signal that follows neither tries again nor records it a
    // second time.
    EXPECT_EQ(diagnostics, (std::vector<AccessDiagnosticEvent>{
                               AccessDiagnosticEvent::operation(QStringLiteral("vantry.start")),
                               AccessDiagnosticEvent::failure(QStringLiteral("changelog.load"))}));
    EXPECT_TRUE(events.empty());
}

// The empty store sends the migration to the legacy source, where it finds a value it cannot save.
// The load then still sees no marker, tries to store the checksum as on a first launch and fails
// as well. Hence two failures from one broken store, while the updater starts regardless.
TEST_F(VantryControllerTest, AFailingMigrationIsRecordedAndTheStartGoesOn) {
    store->checksum.reset();
    store->failsSaving = true;
    legacy->values[QStringLiteral("changelog")] = QStringLiteral("legacy marker");
    VantryController& service = makeController();
    auto started = service.start(LaunchContext::userInitiated);
    clock->runUntilIdle();
    ASSERT_TRUE(started.isFinished());
    EXPECT_NO_THROW(started.value());
    EXPECT_EQ(diagnostics, (std::vector<AccessDiagnosticEvent>{
                               AccessDiagnosticEvent::operation(QStringLiteral("vantry.start")),
                               AccessDiagnosticEvent::failure(QStringLiteral("migration.changelog")),
                               AccessDiagnosticEvent::failure(QStringLiteral("changelog.load"))}));
    EXPECT_EQ(updates->calls.count(QStringLiteral("start")), 1);
}

// The migration does not depend on the configuration and still looks at the store. The second
// read, which belongs to the load, is missing because there is no document to compare.
TEST_F(VantryControllerTest, WithoutNotesConfiguredNothingIsRead) {
    VantryController& service = makeController(VantryConfiguration(
        AppIdentity(QStringLiteral("Quillet"), QStringLiteral("co.ferrowin.Quillet"), QStringLiteral("1.0"),
                    QStringLiteral("1")),
        DistributionTrack::production, ApplicationPresentationStyle::menuBar, std::nullopt));
    service.start(LaunchContext::userInitiated);
    clock->runUntilIdle();
    EXPECT_EQ(service.state().changelog, ChangelogStatus::unavailable());
    EXPECT_FALSE(service.changelogDocument());
    EXPECT_EQ(store->calls, QStringList{QStringLiteral("read")}) << "only the legacy migration's look";
}

TEST_F(VantryControllerTest, FieldWritesAlwaysAnnounceAndEqualStatesNever) {
    VantryController& service = makeController();
    service.start(LaunchContext::backgroundAutomation);
    clock->runUntilIdle();
    int announcements = 0;
    // Connected after the start has settled, so the announcements made during it are not counted.
    QObject::connect(&service, &VantryController::stateChanged, [&] { ++announcements; });

    // The availability is already unknown, yet the update event writes the field and announces it
    // without comparing. setState() does compare, and stays silent when the whole state is equal.
    updates->send(UpdateServiceEvent::availabilityChanged(UpdateAvailability::unknown()));
    clock->runUntilIdle();
    EXPECT_EQ(announcements, 1) << "an in-place write of the same value";
    service.setState(service.state());
    EXPECT_EQ(announcements, 1) << "an equal whole state";
    // This differs from the present state because the start left the notes unread, while the
    // initial state has them unavailable.
    service.setState(VantryState::initial());
    EXPECT_EQ(announcements, 2);
}

} // namespace
