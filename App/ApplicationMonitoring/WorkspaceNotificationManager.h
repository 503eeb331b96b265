#pragma once

#include <memory>

#include <QObject>

#include "ApplicationMonitoring/ActiveApp.h"
#include "ApplicationMonitoring/WorkspaceApplicationEvent.h"
#include "ApplicationMonitoring/WorkspaceEventStream.h"
#include "Concurrency/AsyncChannel.h"
#include "Concurrency/AsyncStream.h"
#include "Concurrency/ObservedProperty.h"
#include "Concurrency/Task.h"
#include "Platform/Workspace/Workspace.h"

// Knows which application is in front and hands the Shortcuts app's events to the editor companion.
// The workspace's four notifications become one event stream; a distribution task passes every
// activation to the tracking task, which keeps currentActiveApp, and every event of the Shortcuts app
// ("com.apple.shortcuts", exact case) to the Shortcuts stream. Main thread.
class WorkspaceNotificationManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(ActiveApp currentActiveApp READ currentActiveApp NOTIFY currentActiveAppChanged)

public:
    explicit WorkspaceNotificationManager(std::shared_ptr<Platform::Workspace> workspace);
    ~WorkspaceNotificationManager() override;

    // Created on first request over the shared workspace; tests put their own in place (nullptr clears).
    static std::shared_ptr<WorkspaceNotificationManager> shared();
    static void setShared(std::shared_ptr<WorkspaceNotificationManager> manager);

    // Every assignment notifies, also one of the application already in front.
    const ActiveApp& currentActiveApp() const { return m_currentActiveApp.get(); }

    // Every event of the Shortcuts app, for its one consumer. An event that arrives while nobody reads
    // is not kept: a consumer that starts later looks at the running applications itself.
    const WorkspaceEventStream& shortcutsUpdatesStream() const { return m_shortcutsUpdatesStream; }
    // Every activation, read by the tracking task.
    const WorkspaceEventStream& globalUpdatesStream() const { return m_globalUpdatesStream; }

    Concurrency::Task<void> distributionTask() const { return m_distributionTask; }
    Concurrency::Task<void> activeAppTrackingTask() const { return m_activeAppTrackingTask; }

    void handleApplicationLaunched(const Platform::WorkspaceNotification& notification);
    void handleApplicationActivated(const Platform::WorkspaceNotification& notification);
    void handleApplicationDeactivated(const Platform::WorkspaceNotification& notification);
    void handleApplicationTerminated(const Platform::WorkspaceNotification& notification);

signals:
    void currentActiveAppChanged();

private:
    using EventStream = Concurrency::AsyncStream<WorkspaceApplicationEvent>;

    WorkspaceNotificationManager(std::shared_ptr<Platform::Workspace> workspace,
                                 std::pair<EventStream, EventStream::Continuation> allEvents);

    static ActiveApp initialActiveApp(const Platform::Workspace& workspace);

    Concurrency::Task<void> setupEventDistribution();
    void setupNotificationObservers();
    void startActiveAppTracking();
    Concurrency::Task<void> runActiveAppTracking();
    void putEvent(WorkspaceApplicationEvent::Kind kind, const Platform::WorkspaceNotification& notification);

    std::shared_ptr<Platform::Workspace> m_workspace;
    Concurrency::ObservedProperty<ActiveApp, Concurrency::Notify::OnEveryAssignment> m_currentActiveApp;
    WorkspaceEventStream::Channel m_shortcutsUpdatesChannel;
    WorkspaceEventStream m_shortcutsUpdatesStream;
    WorkspaceEventStream::Channel m_globalUpdatesChannel;
    WorkspaceEventStream m_globalUpdatesStream;
    EventStream m_allEvents;
    EventStream::Continuation m_eventsContinuation;
    Concurrency::Task<void> m_distributionTask;
    Concurrency::Task<void> m_activeAppTrackingTask;
};
