/*
 * Drives the manager through a fake workspace and a test clock. A notification posted on the
 * workspace is queued in the manager, passed on by its distribution task, and taken by the
 * tracking task or by a consumer of the Shortcuts stream; the checks come after the clock has run
 * until idle. The tests then look at the current application, the number of change signals, the
 * events a consumer got and the lines logged. Events posted before one run of the clock are
 * therefore queued together, which several tests use to check order and cancellation.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ApplicationMonitoring/WorkspaceNotificationManager.h"
#include "Concurrency/Clock.h"
#include "Concurrency/Testing/TestClockScope.h"
#include "PasteboardDataExchange/DataExportStore.h"
#include "Platform/UnifiedLog/LogCapture.h"
#include "Platform/Workspace/FakeWorkspace.h"
#include "Plinth/AppDetails/AppDetails.h"

using Concurrency::Task;
using Platform::FakeWorkspace;
using Platform::RunningApplication;
using Platform::WorkspaceNotification;
using Kind = WorkspaceApplicationEvent::Kind;

namespace {

// What the Shortcuts consumer saw: the event, and which application was in front when it took it.
struct Received {
    Kind kind;
    QString bundleID;
    // Read from the manager at the moment the event is taken, so a comparison of the received
    // events also proves the order between tracking and hand-over.
    QString activeAppAtReceipt;

    bool operator==(const Received&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. The kind is shown as its number: 0 for launched, 1 for activated, 2 for deactivated, 3 for
// terminated.
void PrintTo(const Received& received, std::ostream* os) {
    *os << static_cast<int>(received.kind) << ' ' << received.bundleID.toStdString()
        << " (front: " << received.activeAppAtReceipt.toStdString() << ')';
}

// Reads until the stream gives nothing, which happens once the channel has finished or this task
// is cancelled. The coroutine keeps references to both arguments, so they have to outlive the
// task.
Task<void> consumeShortcutsUpdates(const WorkspaceNotificationManager& manager,
                                   std::vector<Received>& received) {
    while (auto event = co_await manager.shortcutsUpdatesStream().next()) {
        received.push_back({event->kind, event->application.bundleIdentifier.value_or(QString()),
                            manager.currentActiveApp().bundleID});
    }
}

class WorkspaceNotificationManagerTest : public ::testing::Test {
protected:
    // The counter is connected after construction, so only later assignments count. A second call
    // replaces the earlier manager, while the counter runs on.
    WorkspaceNotificationManager& makeManager() {
        m_manager = std::make_unique<WorkspaceNotificationManager>(m_workspace);
        QObject::connect(m_manager.get(), &WorkspaceNotificationManager::currentActiveAppChanged,
                         [this] { ++m_notifications; });
        // Lets the distribution and tracking tasks start and reach their first wait before a test
        // posts anything.
        m_clock->runUntilIdle();
        return *m_manager;
    }
    std::pair<QString, QString> activeApp() const {
        return {m_manager->currentActiveApp().bundleID, m_manager->currentActiveApp().name};
    }

    // Declared first, so it outlives the manager and its tasks.
    Concurrency::TestClockScope m_clock;
    Platform::UnifiedLog::LogCapture m_log;
    std::shared_ptr<FakeWorkspace> m_workspace = std::make_shared<FakeWorkspace>();
    std::unique_ptr<WorkspaceNotificationManager> m_manager;
    // Emissions of currentActiveAppChanged, not distinct applications: activating the same one
    // twice adds two.
    int m_notifications = 0;

    const RunningApplication shortcuts =
        FakeWorkspace::application(QStringLiteral("com.apple.shortcuts"), QStringLiteral("Shortcuts"));
    // The mixed case is deliberate: the manager has to report it as org.example.editor.
    const RunningApplication editor =
        FakeWorkspace::application(QStringLiteral("org.Example.Editor"), QStringLiteral("Editor"));
    const RunningApplication viewer =
        FakeWorkspace::application(QStringLiteral("org.example.viewer"), QStringLiteral("Viewer"));
};

} // namespace

// The manager takes the application in front only if it has both an identifier and a name; with
// either missing it reports itself, never a half-filled value.
TEST_F(WorkspaceNotificationManagerTest, StartsWithTheFrontmostApplicationOrItself) {
    const std::pair<QString, QString> itself = {AppDetails::bundleIdentifier().toLower(),
                                                AppDetails::appName()};
    RunningApplication nameless = editor;
    nameless.localizedName.reset();
    RunningApplication anonymous = editor;
    anonymous.bundleIdentifier.reset();

    struct Case {
        const char* label;
        std::optional<RunningApplication> frontmost;
        std::pair<QString, QString> expected;
    };
    const Case cases[] = {
        {"frontmost", editor, {QStringLiteral("org.example.editor"), QStringLiteral("Editor")}},
        {"none in front", std::nullopt, itself},
        {"frontmost without a name", nameless, itself},
        {"frontmost without an identifier", anonymous, itself},
    };
    for (const Case& c : cases) {
        // Has to come before makeManager(), as the frontmost application is read only while the
        // manager is constructed.
        m_workspace->setFrontmostApplication(c.frontmost);
        makeManager();
        EXPECT_EQ(activeApp(), c.expected) << c.label;
        // The initial value is not announced as a change, so the counter stays at 0 through all
        // four managers.
        EXPECT_EQ(m_notifications, 0) << c.label;
    }
}

TEST_F(WorkspaceNotificationManagerTest, EveryActivationSetsTheFrontmostApplication) {
    makeManager();
    m_workspace->activate(editor);
    m_clock->runUntilIdle();
    EXPECT_EQ(activeApp(), std::make_pair(QStringLiteral("org.example.editor"), QStringLiteral("Editor")));
    EXPECT_EQ(m_notifications, 1);

    // ActiveApp has no equality to compare by, so an unchanged value is still assigned and
    // announced.
    m_workspace->activate(editor);
    m_clock->runUntilIdle();
    EXPECT_EQ(m_notifications, 2) << "the same application again is assigned again";

    // Other notifications change nothing; the last activated application stays after it quits.
    m_workspace->launch(viewer);
    m_workspace->deactivate(editor);
    m_workspace->terminate(editor);
    RunningApplication nameless = viewer;
    nameless.localizedName.reset();
    // This activation does reach the tracking task, which ignores it for want of a name: the
    // editor stays and the counter remains at 2.
    m_workspace->activate(nameless);
    m_clock->runUntilIdle();
    EXPECT_EQ(activeApp(), std::make_pair(QStringLiteral("org.example.editor"), QStringLiteral("Editor")));
    EXPECT_EQ(m_notifications, 2);

    // The ignored activation has not ended tracking; the same viewer, now with its name, is taken.
    m_workspace->activate(viewer);
    m_clock->runUntilIdle();
    EXPECT_EQ(activeApp(), std::make_pair(QStringLiteral("org.example.viewer"), QStringLiteral("Viewer")));
}

// Both activations ask for an export, but they share one delay: a single snapshot is taken, and it
// shows the application in front when the delay ends.
TEST_F(WorkspaceNotificationManagerTest, EachActivationSchedulesAnExportOfTheNewFrontmostApplication) {
    makeManager();
    int snapshots = 0;
    const auto store = DataExportStore::create(
        QStringLiteral("co.ferrowin.Quillet"),
        {[] { return true; },
         [this, &snapshots] {
             // Counts how often the store asks for the application in front. The answer is read
             // from the manager at that time, not when the export was scheduled.
             ++snapshots;
             return DataExportDependencies::FrontmostApplication{m_manager->currentActiveApp().bundleID,
                                                                 m_manager->currentActiveApp().name};
         },
         [](const QString&) { return std::optional<QList<TaggedWorkflow>>(QList<TaggedWorkflow>()); },
         [] { return std::optional<QList<TaggedWorkflow>>(QList<TaggedWorkflow>()); }});

    m_workspace->activate(editor);
    m_workspace->activate(viewer);
    m_clock->runUntilIdle();
    // Running until idle handles both activations but does not move time on, so the delayed export
    // is still to come.
    EXPECT_EQ(snapshots, 0);
    m_clock->advance(DataExportStore::exportDelay);
    EXPECT_EQ(snapshots, 1);
    EXPECT_NE(store->currentExport().find("org.example.viewer"), std::string::npos);
    // The store's closures refer to this test's fixture and its local counter, so the shared store
    // must not stay behind for later tests.
    DataExportStore::resetSharedForTesting();
}

TEST_F(WorkspaceNotificationManagerTest, RoutesTheShortcutsAppsEventsToItsConsumer) {
    WorkspaceNotificationManager& manager = makeManager();
    std::vector<Received> received;
    auto consumer = consumeShortcutsUpdates(manager, received);

    // Differs from the real identifier only in case. It would pass for the Shortcuts app if
    // identifiers were lower-cased before that comparison.
    const RunningApplication lookalike =
        FakeWorkspace::application(QStringLiteral("Com.Apple.Shortcuts"), QStringLiteral("Shortcuts?"));
    // All seven events are queued before the clock runs, so the result depends on the order in
    // which the manager distributes them, not on pauses between them.
    m_workspace->launch(shortcuts);
    m_workspace->activate(shortcuts);
    m_workspace->deactivate(shortcuts);
    m_workspace->launch(lookalike);
    m_workspace->activate(lookalike);
    m_workspace->activate(editor);
    m_workspace->terminate(shortcuts);
    m_clock->runUntilIdle();

    const QString id = QStringLiteral("com.apple.shortcuts");
    const QString front = QStringLiteral("org.example.editor");
    // The front application at each receipt follows the queue: Quillet itself before any
    // activation, Shortcuts from its own activation on, and the editor by the time of the
    // termination, as the two activations in between were tracked first. The look-alike's two
    // events are absent.
    EXPECT_EQ(received, (std::vector<Received>{
                            {Kind::appLaunched, id, AppDetails::bundleIdentifier().toLower()},
                            // Tracking has taken the activation before the consumer gets it.
                            {Kind::appActivated, id, id},
                            {Kind::appDeactivated, id, id},
                            {Kind::appTerminated, id, front},
                        }));
    // The look-alike is tracked like any application, under its lower-cased identifier.
    EXPECT_EQ(m_notifications, 3);
    EXPECT_EQ(activeApp().first, front);
}

// The hand-over to a Shortcuts consumer waits until the event is taken, so it must be skipped
// while nobody reads; otherwise the editor's activation would stay stuck behind the first
// Shortcuts event.
TEST_F(WorkspaceNotificationManagerTest, ShortcutsEventsWithoutAConsumerNeverHoldBackActivations) {
    WorkspaceNotificationManager& manager = makeManager();
    m_workspace->launch(shortcuts);
    m_workspace->activate(shortcuts);
    m_workspace->activate(editor);
    m_clock->runUntilIdle();
    EXPECT_EQ(activeApp().first, QStringLiteral("org.example.editor"));

    // Once a consumer reads, it gets every Shortcuts event.
    std::vector<Received> received;
    auto consumer = consumeShortcutsUpdates(manager, received);
    m_workspace->activate(shortcuts);
    m_clock->runUntilIdle();
    // One event and not three: the launch and the activation from before the consumer started were
    // skipped, not kept for it.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].kind, Kind::appActivated);

    // A consumer that stops reading holds nothing back either.
    consumer.cancel();
    // Lets the cancelled consumer resume. It gets nothing from a channel that is still open, and
    // that is what marks the stream as no longer read.
    m_clock->runUntilIdle();
    EXPECT_TRUE(consumer.isFinished());
    m_workspace->deactivate(shortcuts);
    m_workspace->activate(shortcuts);
    m_workspace->activate(viewer);
    m_clock->runUntilIdle();
    EXPECT_EQ(activeApp().first, QStringLiteral("org.example.viewer"));
    EXPECT_EQ(received.size(), 1u);
}

// Here the consumer is destroyed with its owner instead of being cancelled, so the stream learns
// of it from the destructor of the waiting awaiter.
TEST_F(WorkspaceNotificationManagerTest, AConsumerWhoseOwnerWentAwayHoldsNothingBack) {
    WorkspaceNotificationManager& manager = makeManager();
    std::vector<Received> received;
    auto owner = std::make_unique<QObject>();
    auto consumer = consumeShortcutsUpdates(manager, received).boundTo(owner.get());
    // Brings the consumer to its wait first; only an awaiter destroyed while waiting is the case
    // meant here.
    m_clock->runUntilIdle();
    owner.reset();

    m_workspace->activate(shortcuts);
    m_workspace->activate(viewer);
    m_clock->runUntilIdle();
    EXPECT_TRUE(consumer.isFinished());
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(activeApp().first, QStringLiteral("org.example.viewer"));
}

// A notification without an application queues no event whatever its kind, but only a missing
// activation is logged, since only activations change the current application.
TEST_F(WorkspaceNotificationManagerTest, NotificationsWithoutAnApplication) {
    makeManager();
    const auto before = activeApp();
    for (const auto kind : {WorkspaceNotification::Kind::Launched, WorkspaceNotification::Kind::Deactivated,
                            WorkspaceNotification::Kind::Terminated}) {
        m_workspace->postNotification({kind, std::nullopt});
    }
    m_clock->runUntilIdle();
    EXPECT_TRUE(m_log.messages("WorkspaceNotificationManager").isEmpty());

    m_workspace->postNotification({WorkspaceNotification::Kind::Activated, std::nullopt});
    m_clock->runUntilIdle();
    EXPECT_EQ(m_log.messages("WorkspaceNotificationManager"),
              QStringList{QStringLiteral("Failed to extract app from activation notification")});
    EXPECT_EQ(activeApp(), before);
    EXPECT_EQ(m_notifications, 0);
}

// The tracking task checks for cancellation after it has an event and before it assigns, so an
// activation already handed over is dropped.
TEST_F(WorkspaceNotificationManagerTest, TrackingCancelledWithAnActivationInHandStopsThere) {
    WorkspaceNotificationManager& manager = makeManager();
    const auto before = activeApp();
    m_workspace->activate(editor);
    // Runs after the distribution has handed the activation over, before the tracking task goes on.
    Concurrency::clock().post([&manager] { manager.activeAppTrackingTask().cancel(); });
    m_clock->runUntilIdle();

    EXPECT_EQ(activeApp(), before);
    EXPECT_EQ(m_notifications, 0);
    EXPECT_EQ(m_log.messages("WorkspaceNotificationManager"),
              QStringList{QStringLiteral("Active app tracking cancelled")});
    EXPECT_TRUE(manager.activeAppTrackingTask().isFinished());
}

// Ending the distribution finishes both channels, so the tracking task and the consumer leave
// their loops instead of waiting for ever.
TEST_F(WorkspaceNotificationManagerTest, CancelledDistributionEndsBothStreams) {
    WorkspaceNotificationManager& manager = makeManager();
    std::vector<Received> received;
    auto consumer = consumeShortcutsUpdates(manager, received);

    m_workspace->activate(shortcuts);
    // Cancelled before the clock runs, with the activation already queued: the task wakes with an
    // event in hand, logs the cancellation and passes the event to neither channel.
    manager.distributionTask().cancel();
    m_clock->runUntilIdle();

    // The only line logged: tracking ends because its channel finished, not because it was
    // cancelled itself.
    EXPECT_EQ(m_log.messages("WorkspaceNotificationManager"),
              QStringList{QStringLiteral("Event distribution task cancelled")});
    EXPECT_TRUE(manager.distributionTask().isFinished());
    EXPECT_TRUE(manager.activeAppTrackingTask().isFinished());
    EXPECT_TRUE(consumer.isFinished());
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(m_notifications, 0);
}

TEST(WorkspaceNotificationManager, SharedInstanceIsCreatedOnceAndCanBeReplaced) {
    Concurrency::TestClockScope clock;
    const auto workspace = std::make_shared<FakeWorkspace>();
    // Set before the first call of shared(), which builds the manager on the workspace shared at
    // that time.
    Platform::Workspace::setShared(workspace);
    const auto first = WorkspaceNotificationManager::shared();
    EXPECT_EQ(WorkspaceNotificationManager::shared(), first);

    WorkspaceNotificationManager::setShared(nullptr);
    // An empty slot makes the next call build a new manager. The old one is still held by first,
    // so the two cannot have the same address.
    EXPECT_NE(WorkspaceNotificationManager::shared(), first);
    // The slot is static, so a manager left in it would outlive this test's clock.
    WorkspaceNotificationManager::setShared(nullptr);
    Platform::Workspace::setShared(nullptr);
}
