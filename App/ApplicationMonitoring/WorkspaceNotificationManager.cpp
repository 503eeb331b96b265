/*
 * Keeps track of the application in front and passes the Shortcuts app's events to a consumer. The
 * workspace's signals put events into one unbounded stream, and a distribution task takes them out
 * one at a time, in order. It sends activations over one channel to the tracking task, which sets
 * the current application and so schedules an export, and Shortcuts events over a second channel
 * to whoever reads it. When distribution ends it finishes both channels, which ends their readers.
 */
#include "WorkspaceNotificationManager.h"

#include <exception>

#include "Concurrency/MainThread.h"
#include "PasteboardDataExchange/DataExportStore.h"
#include "Plinth/AppDetails/AppDetails.h"
#include "Plinth/CustomProtocols/Error.h"
#include "Plinth/CustomProtocols/SharedInstance.h"
#include "Plinth/Diagnosing/Log.h"

QUILLET_LOG_COMPONENT("WorkspaceNotificationManager")

using Concurrency::Task;
using Platform::WorkspaceNotification;

namespace {

const QString shortcutsBundleID = QStringLiteral("com.apple.shortcuts");

// Created on first use and shared by shared() and setShared().
LockedSharedInstance<WorkspaceNotificationManager>& sharedSlot() {
    static LockedSharedInstance<WorkspaceNotificationManager> slot;
    return slot;
}

// Exact case on purpose: the Shortcuts app's identifier is known, and only it is meant.
bool isShortcutsApp(const WorkspaceApplicationEvent& event) {
    // An application without an identifier compares unequal, so it needs no check of its own.
    return event.application.bundleIdentifier == shortcutsBundleID;
}

Error errorOf(const std::exception& exception) {
    return Error(QStringLiteral("WorkspaceNotificationManager"), 0, QString::fromUtf8(exception.what()));
}

} // namespace

// The stream and its continuation are made as a pair but kept in two members, hence the second
// constructor. The buffer is unbounded because distribution may be waiting for a consumer while
// further notifications arrive, and those must not be lost.
WorkspaceNotificationManager::WorkspaceNotificationManager(std::shared_ptr<Platform::Workspace> workspace)
    : WorkspaceNotificationManager(std::move(workspace),
                                   EventStream::make(Concurrency::StreamBuffering::unbounded())) {}

WorkspaceNotificationManager::WorkspaceNotificationManager(
    std::shared_ptr<Platform::Workspace> workspace,
    std::pair<EventStream, EventStream::Continuation> allEvents)
    : m_workspace(std::move(workspace))
    , m_currentActiveApp(this, &WorkspaceNotificationManager::currentActiveAppChanged,
                         initialActiveApp(*m_workspace),
                         [](const ActiveApp&) {
                             // The export follows the application in front.
                             if (auto store = DataExportStore::shared()) {
                                 // Runs for each assignment, also when the same application is
                                 // activated again.
                                 store->scheduleExport();
                             }
                         })
    , m_shortcutsUpdatesStream(m_shortcutsUpdatesChannel)
    , m_globalUpdatesStream(m_globalUpdatesChannel)
    , m_allEvents(std::move(allEvents.first))
    , m_eventsContinuation(std::move(allEvents.second)) {
    // Started before the observers are connected and before tracking runs; the order loses
    // nothing, as events wait in the unbounded stream and a send waits for its receiver. Bound to
    // the manager, because the coroutine uses its members.
    m_distributionTask = Concurrency::mainThreadTask([this]() -> Task<void> {
                             return setupEventDistribution().boundTo(this);
                         }).boundTo(this);
    setupNotificationObservers();
    startActiveAppTracking();
}

WorkspaceNotificationManager::~WorkspaceNotificationManager() = default;

// Builds the manager on the first call, on the workspace shared at that time. After
// setShared(nullptr) the next call builds a new one.
std::shared_ptr<WorkspaceNotificationManager> WorkspaceNotificationManager::shared() {
    return sharedSlot().get(
        [] { return std::make_shared<WorkspaceNotificationManager>(Platform::Workspace::shared()); });
}

void WorkspaceNotificationManager::setShared(std::shared_ptr<WorkspaceNotificationManager> manager) {
    sharedSlot().set(std::move(manager));
}

// The application in front at creation; without one that has both an identifier and a name, this
// application itself.
ActiveApp WorkspaceNotificationManager::initialActiveApp(const Platform::Workspace& workspace) {
    const auto frontmost = workspace.frontmostApplication();
    // Both parts are required, so the identifier of one application is never paired with the name
    // of another.
    if (frontmost && frontmost->bundleIdentifier && frontmost->localizedName) {
        return {frontmost->bundleIdentifier->toLower(), *frontmost->localizedName};
    }
    return {AppDetails::bundleIdentifier().toLower(), AppDetails::appName()};
}

// Handles each event completely before taking the next. An activation of the Shortcuts app goes to
// the tracking task first and then to the consumer, which therefore already finds
// com.apple.shortcuts as the current application.
Task<void> WorkspaceNotificationManager::setupEventDistribution() {
    try {
        while (std::optional<WorkspaceApplicationEvent> event = co_await m_allEvents.next()) {
            // Cancellation can arrive while an event is being delivered; that event is then passed
            // on to nobody.
            if (Concurrency::isCancelled()) {
                QLOG_INFO(QStringLiteral("Event distribution task cancelled"));
                break;
            }
            if (event->kind == WorkspaceApplicationEvent::Kind::appActivated) {
                // Taken is not yet handled: one turn later the tracking task has set currentActiveApp, so
                // whoever gets the event next sees the application it names in front.
                if (co_await m_globalUpdatesChannel.send(*event)) {
                    co_await Concurrency::yield();
                }
            }
            // A Shortcuts event waits for its consumer only while one reads; otherwise it would hold
            // back every activation behind it.
            if (isShortcutsApp(*event) && m_shortcutsUpdatesStream.hasConsumer()) {
                // Waits until the consumer takes the event, so a slow consumer delays the events
                // behind it, though none is dropped from the buffer.
                co_await m_shortcutsUpdatesChannel.send(*event);
            }
        }
    } catch (const std::exception& exception) {
        QLOG_ERROR_WITH(errorOf(exception), QStringLiteral("Event distribution failed"));
    }
    // Reached when the stream ends, after cancellation and after an exception alike. Without it
    // the tracking task and a consumer would go on waiting for events that no longer come.
    m_globalUpdatesChannel.finish();
    m_shortcutsUpdatesChannel.finish();
}

// Observers end with the manager; nothing needs removing.
void WorkspaceNotificationManager::setupNotificationObservers() {
    const Platform::Workspace* workspace = m_workspace.get();
    connect(workspace, &Platform::Workspace::applicationLaunched, this,
            &WorkspaceNotificationManager::handleApplicationLaunched);
    connect(workspace, &Platform::Workspace::applicationActivated, this,
            &WorkspaceNotificationManager::handleApplicationActivated);
    connect(workspace, &Platform::Workspace::applicationDeactivated, this,
            &WorkspaceNotificationManager::handleApplicationDeactivated);
    connect(workspace, &Platform::Workspace::applicationTerminated, this,
            &WorkspaceNotificationManager::handleApplicationTerminated);
}

// Bound to the manager: a manager gone before the task runs, or while it waits, ends it there.
void WorkspaceNotificationManager::startActiveAppTracking() {
    m_activeAppTrackingTask = Concurrency::mainThreadTask([this]() -> Task<void> {
                                  return runActiveAppTracking().boundTo(this);
                              }).boundTo(this);
}

// Takes activations from the distribution task and makes each the current application. One that
// lacks an identifier or a name is skipped, and the previous application stays.
Task<void> WorkspaceNotificationManager::runActiveAppTracking() {
    try {
        while (std::optional<WorkspaceApplicationEvent> event = co_await m_globalUpdatesStream.next()) {
            // Checked before the assignment, so a cancelled task changes nothing even with an
            // activation in hand.
            if (Concurrency::isCancelled()) {
                QLOG_INFO(QStringLiteral("Active app tracking cancelled"));
                co_return;
            }
            const Platform::RunningApplication& application = event->application;
            if (event->kind == WorkspaceApplicationEvent::Kind::appActivated &&
                application.bundleIdentifier && application.localizedName) {
                // Emits currentActiveAppChanged and schedules an export. Only the identifier is
                // lower-cased: org.Example.Editor with the name Editor becomes org.example.editor
                // and Editor.
                m_currentActiveApp.set({application.bundleIdentifier->toLower(), *application.localizedName});
            }
        }
    } catch (const std::exception& exception) {
        QLOG_ERROR_WITH(errorOf(exception), QStringLiteral("Active app tracking failed"));
    }
}

// Called from the signal handlers. It only queues the event, and the tasks do the rest later; a
// notification that names no application is dropped without a word.
void WorkspaceNotificationManager::putEvent(WorkspaceApplicationEvent::Kind kind,
                                            const WorkspaceNotification& notification) {
    if (notification.application) {
        m_eventsContinuation.yield({kind, *notification.application});
    }
}

void WorkspaceNotificationManager::handleApplicationLaunched(const WorkspaceNotification& notification) {
    putEvent(WorkspaceApplicationEvent::Kind::appLaunched, notification);
}

void WorkspaceNotificationManager::handleApplicationActivated(const WorkspaceNotification& notification) {
    // Logged here, unlike for the other kinds, because a lost activation leaves the previous
    // application standing as the current one.
    if (!notification.application) {
        QLOG_ERROR(QStringLiteral("Failed to extract app from activation notification"));
        return;
    }
    putEvent(WorkspaceApplicationEvent::Kind::appActivated, notification);
}

void WorkspaceNotificationManager::handleApplicationDeactivated(const WorkspaceNotification& notification) {
    putEvent(WorkspaceApplicationEvent::Kind::appDeactivated, notification);
}

void WorkspaceNotificationManager::handleApplicationTerminated(const WorkspaceNotification& notification) {
    putEvent(WorkspaceApplicationEvent::Kind::appTerminated, notification);
}
