#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QList>
#include <QObject>
#include <QPointF>

#include "ApplicationMonitoring/WorkspaceApplicationEvent.h"
#include "Concurrency/AsyncStream.h"
#include "Concurrency/ObservedProperty.h"
#include "Concurrency/RearmingObservation.h"
#include "Concurrency/Task.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/FloatingPanelController.h"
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
// and terminations, checks and requests the Accessibility permission, drives one inspector per Shortcuts
// process and shows the floating panel while the focused Shortcuts window is an editor window. It also
// remembers, in memory only, where the user left the panel. Main thread.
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
        // Makes the panel content's model, owned by the given object; without one the panel shows only
        // its idle header.
        std::function<QObject*(QObject* owner)> makePanelModel = {};
    };

    explicit ShortcutsInspectorState(Dependencies dependencies, QObject* parent = nullptr);
    ~ShortcutsInspectorState() override;

    // Created over the live services on first request, then kept for the process.
    static ShortcutsInspectorState& shared();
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

    void checkAccessibilityPermissions();
    void requestAccessibilityPermissions();

    // A fresh stream: the state as it is shortly after, then one snapshot after each turn that changed
    // the status, the identifier or the title. It never finishes.
    Concurrency::AsyncStream<InspectorSnapshot> stateChanges();

    // The panel's controller, made (with its panel hidden) when there is none.
    FloatingPanelController& panelController();
    FloatingPanelController* existingPanelController() const { return m_floatingPanelController.get(); }

    void handleApplicationEvent(const WorkspaceApplicationEvent& event);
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
    void checkInitialApplicationState();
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
    std::unique_ptr<FloatingPanelController> m_floatingPanelController;
    Concurrency::Task<void> m_applicationStateTask;
    Concurrency::ObservedProperty<QList<Concurrency::Task<void>>, Concurrency::Notify::OnEveryAssignment>
        m_windowInfoTasks;
    Concurrency::RearmingObservation m_statusObservation;
    Concurrency::Task<void> m_initialStateTask;
};
