#pragma once

#include <QList>
#include <QObject>

#include "Concurrency/ObservedProperty.h"
#include "DataTransformation/TaggedWorkflow.h"
#include "UI/MainWindow/RootViewSheet.h"
#include "UI/MainWindow/RootViewTab.h"

// The application-wide state the shell, the menu, the main window and several services share. Nothing of
// it is persisted. Every field tells its observers only when a new value differs. It knows none of the
// services: the coordinators of the shell write what they report into it. Main thread only.
class AppState : public QObject {
    Q_OBJECT
    Q_PROPERTY(RootViewTab selectedTab READ selectedTab WRITE setSelectedTab NOTIFY selectedTabChanged)
    Q_PROPERTY(
        RootViewSheet selectedSheet READ selectedSheet WRITE setSelectedSheet NOTIFY selectedSheetChanged)
    Q_PROPERTY(qint64 shortcutsCallCount READ shortcutsCallCount WRITE setShortcutsCallCount NOTIFY
                   shortcutsCallCountChanged)
    Q_PROPERTY(bool isWorkflowMenuPresented READ isWorkflowMenuPresented WRITE setIsWorkflowMenuPresented
                   NOTIFY isWorkflowMenuPresentedChanged)
    Q_PROPERTY(bool isFolderWatcherRunning READ isFolderWatcherRunning WRITE setIsFolderWatcherRunning NOTIFY
                   isFolderWatcherRunningChanged)
    Q_PROPERTY(bool allPermissionsGranted READ allPermissionsGranted NOTIFY allPermissionsGrantedChanged)

public:
    // The global hot key that opens the menu-bar menu; the user records its combination, it has no default.
    static inline const QString showWorkflowMenuHotKey = QStringLiteral("showWorkflowMenu");

    // Created on first request, then kept for the process.
    static AppState& shared();
    // Drops the shared instance and ends its observation; the next request creates a fresh one.
    static void resetSharedForTesting();

    ~AppState() override;

    RootViewTab selectedTab() const { return m_selectedTab.get(); }
    void setSelectedTab(RootViewTab tab) { m_selectedTab.set(tab); }
    RootViewSheet selectedSheet() const { return m_selectedSheet.get(); }
    void setSelectedSheet(RootViewSheet sheet) { m_selectedSheet.set(sheet); }
    // Workflow runs started since launch.
    qint64 shortcutsCallCount() const { return m_shortcutsCallCount.get(); }
    void setShortcutsCallCount(qint64 count) { m_shortcutsCallCount.set(count); }
    // Bound both ways to whether the menu-bar menu is shown.
    bool isWorkflowMenuPresented() const { return m_isWorkflowMenuPresented.get(); }
    void setIsWorkflowMenuPresented(bool presented) { m_isWorkflowMenuPresented.set(presented); }
    // Whether the Shortcuts folder watcher runs, as it last reported.
    bool isFolderWatcherRunning() const { return m_isFolderWatcherRunning.get(); }
    void setIsFolderWatcherRunning(bool running) { m_isFolderWatcherRunning.set(running); }
    // Whether every permission the application needs is in place, as the permissions summary last found.
    bool allPermissionsGranted() const { return m_allPermissionsGranted.get(); }
    void setAllPermissionsGranted(bool granted) { m_allPermissionsGranted.set(granted); }
    // The workflows that still hold a legacy Tagger action, as the Shortcuts database reader found them.
    const QList<TaggedWorkflow>& workflowsWithTaggerActions() const {
        return m_workflowsWithTaggerActions.get();
    }
    void setWorkflowsWithTaggerActions(QList<TaggedWorkflow> workflows) {
        m_workflowsWithTaggerActions.set(std::move(workflows));
    }

signals:
    void selectedTabChanged();
    void selectedSheetChanged();
    void shortcutsCallCountChanged();
    void isWorkflowMenuPresentedChanged();
    void isFolderWatcherRunningChanged();
    void allPermissionsGrantedChanged();
    void workflowsWithTaggerActionsChanged();

private:
    AppState();

    Concurrency::ObservedProperty<RootViewTab> m_selectedTab{this, &AppState::selectedTabChanged,
                                                             RootViewTab::home};
    Concurrency::ObservedProperty<RootViewSheet> m_selectedSheet{this, &AppState::selectedSheetChanged,
                                                                 RootViewSheet::none};
    Concurrency::ObservedProperty<qint64> m_shortcutsCallCount{this, &AppState::shortcutsCallCountChanged, 0};
    Concurrency::ObservedProperty<bool> m_isWorkflowMenuPresented{
        this, &AppState::isWorkflowMenuPresentedChanged, false};
    Concurrency::ObservedProperty<bool> m_isFolderWatcherRunning{
        this, &AppState::isFolderWatcherRunningChanged, false};
    Concurrency::ObservedProperty<bool> m_allPermissionsGranted{this, &AppState::allPermissionsGrantedChanged,
                                                                false};
    Concurrency::ObservedProperty<QList<TaggedWorkflow>> m_workflowsWithTaggerActions{
        this, &AppState::workflowsWithTaggerActionsChanged};
};
