#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QList>
#include <QObject>
#include <QPointF>

#include "ApplicationMonitoring/WorkspaceApplicationEvent.h"
#include "Concurrency/AsyncStream.h"
#include "Concurrency/Clock.h"
#include "Concurrency/ObservedProperty.h"
#include "Concurrency/RearmingObservation.h"
#include "Concurrency/Task.h"
#include "ShortcutsEditorUI/Inspector/EditorPanel.h"
#include "ShortcutsEditorUI/Inspector/InspectorSnapshot.h"
#include "ShortcutsEditorUI/Inspector/ShortcutsAppInspector.h"
#include "ShortcutsEditorUI/Inspector/ShortcutsInspectorStatus.h"

class WorkspaceNotificationManager;

namespace Platform {
class Accessibility;
class Workspace;
namespace System {
class Screens;
}
} // namespace Platform

// The editor companion's live state: it follows the Shortcuts app's launches, activations, deactivations
// and terminations, checks and requests the Accessibility permission, drives an inspector for the
// Shortcuts process in front (another Shortcuts process coming to the front gets one of its own) and
// shows the floating panel while the focused Shortcuts window is an editor window. It also remembers, in
// memory only, where the user left the panel. Main thread; what it asks the other application is asked
// on worker threads, so the main thread never waits for an answer.
class ShortcutsInspectorState : public QObject {
    Q_OBJECT

public:
    struct Dependencies {
        std::shared_ptr<WorkspaceNotificationManager> workspaceManager;
        std::shared_ptr<Platform::Workspace> workspace;
        std::shared_ptr<Platform::Accessibility> accessibility;
        std::shared_ptr<Platform::System::Screens> screens;
        // Told one main-thread turn after each change of the status.
        std::function<void()> statusDidChange;
        // Makes the floating panel; without one nothing is shown beside the editor.
        EditorPanel::Maker makePanel = {};
    };

    explicit ShortcutsInspectorState(Dependencies dependencies, QObject* parent = nullptr);
    ~ShortcutsInspectorState() override;

    // Created over the live services on first request, then kept for the process. Its panel is made by the
    // maker the application sets, once it is set.
    static ShortcutsInspectorState& shared();
    static void setLivePanelMaker(EditorPanel::Maker maker);
    // Ends the shared instance; the next request creates a fresh one. Tests only.
    static void resetSharedForTesting();

    const QString& activeShortcutsWindowTitle() const { return m_activeShortcutsWindowTitle.get(); }
    const std::optional<QString>& activeShortcutsWindowIdentifier() const {
        return m_activeShortcutsWindowIdentifier.get();
    }
    const ShortcutsInspectorStatus& status() const { return m_status.get(); }
    const std::shared_ptr<ShortcutsAppInspector>& shortcutsAppInspector() const {
        return m_shortcutsAppInspector;
    }
    const QList<Concurrency::Task<void>>& windowInfoTasks() const { return m_windowInfoTasks.get(); }
    InspectorSnapshot snapshot() const;

    // The panel's saved top-left corner; without one, 24 points from the main screen's right edge and
    // 48 from its top, or (24, 48) without a main screen.
    QPointF floatingPanelPosition() const;
    void setFloatingPanelPosition(QPointF position);

    // A title that changes while the identifier stays may be the first half of a switch to another
    // workflow whose identifier follows later: for this long the editor's identity is not trusted.
    static constexpr double identitySettleSeconds = 1.0;

    // Reads the permission on a worker and applies it when the answer comes: the main thread never waits
    // on the session bus, which a busy desktop or an accessibility bus still starting answers slowly.
    Concurrency::Task<void> checkAccessibilityPermissions();
    void requestAccessibilityPermissions();

    // Reads the focused editor window again, publishes it as any record, and answers the workflow it
    // shows: none without a followed editor window in front. Before a write, so the panel never writes
    // for a workflow the editor no longer shows; right after a title change it first lets the identity
    // settle.
    Concurrency::Task<std::optional<QString>> rereadActiveWorkflowIdentifier();

    // A fresh stream: the state as it is shortly after, then one snapshot after each turn that changed
    // the status, the identifier or the title. It never finishes.
    Concurrency::AsyncStream<InspectorSnapshot> stateChanges();

    // The panel, made hidden when there is none; none while there is no maker or it makes none.
    EditorPanel* panel();
    EditorPanel* existingPanel() const { return m_floatingPanel.get(); }

    // Handled one after another, in the order they come.
    Concurrency::Task<void> handleApplicationEvent(WorkspaceApplicationEvent event);
    void startMonitoring(const Platform::RunningApplication& app);

signals:
    void activeShortcutsWindowTitleChanged();
    void activeShortcutsWindowIdentifierChanged();
    void statusChanged();
    void shortcutsAppInspectorChanged();
    void floatingPanelPositionChanged();
    void windowInfoTasksChanged();
    // Any of status, identifier and title changed.
    void snapshotChanged();

private:
    void setupApplicationEventObserver();
    Concurrency::Task<void> consumeApplicationEvents();
    Concurrency::Task<void> handleAfter(Concurrency::Task<void> previous, WorkspaceApplicationEvent event);
    Concurrency::Task<void> checkInitialApplicationState();
    Concurrency::Task<void> handleActivation(Platform::RunningApplication app);
    void applyTrust(bool trusted);
    Concurrency::Task<void> readAndApplyTrust();
    bool isFollowing(const Platform::RunningApplication& app) const;
    void beginMonitoring(const Platform::RunningApplication& app);
    Concurrency::Task<std::optional<QString>> reread();
    std::shared_ptr<ShortcutsAppInspector> makeInspector(const Platform::RunningApplication& app);
    void setShortcutsAppInspector(std::shared_ptr<ShortcutsAppInspector> inspector);
    Concurrency::Task<void> consumeWindowInfo(std::shared_ptr<ShortcutsAppInspector> inspector);
    void cancelWindowInfoTasks();
    void handleShortcutsDeactivated();
    void cleanup();
    void hidePanel();
    EditorWindowFrame editorWindowFrame() const;

    Dependencies m_dependencies;
    Concurrency::ObservedProperty<QString> m_activeShortcutsWindowTitle;
    Concurrency::ObservedProperty<std::optional<QString>> m_activeShortcutsWindowIdentifier;
    Concurrency::ObservedProperty<ShortcutsInspectorStatus> m_status;
    Concurrency::ObservedProperty<std::optional<QPointF>> m_floatingPanelPosition;
    std::shared_ptr<ShortcutsAppInspector> m_shortcutsAppInspector;
    std::unique_ptr<EditorPanel> m_floatingPanel;
    Concurrency::Task<void> m_applicationStateTask;
    Concurrency::Task<void> m_eventHandling;
    // Where the followed editor window was when the panel was last placed beside it.
    EditorWindowFrame m_editorWindowFrame;
    Concurrency::Instant m_identitySettlesAt{};
    // The panel took the keyboard from the editor window, which has not been read focused since the panel
    // gave it back. Meanwhile the editor has no focused window, yet the user still edits its workflow beside
    // it.
    bool m_editorLentKeyboardToPanel = false;
    Concurrency::ObservedProperty<QList<Concurrency::Task<void>>, Concurrency::Notify::OnEveryAssignment>
        m_windowInfoTasks;
    Concurrency::RearmingObservation m_statusObservation;
    Concurrency::Task<void> m_initialStateTask;
    Concurrency::Task<void> m_startUpTrustCheck;
};
