#pragma once

#include <memory>

#include <QColor>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "Reducer/DependencyValues.h"
#include "Reducer/StoreAdaptor.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/FloatingPanel.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/RunWorkflowLinkModel.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/Tagging/EditorWorkflowClient.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/Tagging/WorkflowTaggingModel.h"

// What FloatingPanelView binds to: the header, whether the edited workflow's section shows, and the
// section's models: the tag editor over the panel's child store and one run link per workflow.
class FloatingPanelModel : public Reducer::StoreAdaptor<FloatingPanel::State, FloatingPanel::Action> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made with the panel's window")
    Q_PROPERTY(QString displayTitle READ displayTitle NOTIFY displayTitleChanged)
    // The dot's colour, as "#rrggbb".
    Q_PROPERTY(QString statusColor READ statusColorName NOTIFY inspectorStatusChanged)
    Q_PROPERTY(QString workflowID READ workflowID NOTIFY workflowIDChanged)
    Q_PROPERTY(bool showsWorkflowSection READ showsWorkflowSection NOTIFY showsWorkflowSectionChanged)
    Q_PROPERTY(
        bool showsTaggerActionNotice READ showsTaggerActionNotice NOTIFY showsTaggerActionNoticeChanged)
    Q_PROPERTY(WorkflowTaggingModel* workflowTagging READ workflowTagging CONSTANT)
    Q_PROPERTY(RunWorkflowLinkModel* runWorkflowLink READ runWorkflowLink NOTIFY runWorkflowLinkChanged)

public:
    // The run links' stores take `runLinkDependencies`.
    FloatingPanelModel(std::shared_ptr<Store> store, Reducer::DependencyValues runLinkDependencies,
                       QObject* parent = nullptr);

    // Over a store of the live services, as the running application shows it, with the editor the tag
    // editor confirms its writes with.
    static FloatingPanelModel* makeLive(QObject* parent, EditorWorkflowClient editor);

    static QColor statusColor(const ShortcutsInspectorStatus& status);

    // The editor's window title, one line of limited length.
    QString displayTitle() const;
    QString statusColorName() const { return statusColor(state().inspectorStatus).name(); }
    QString workflowID() const { return state().currentWorkflowID.value_or(QString()); }
    bool showsWorkflowSection() const;
    bool showsTaggerActionNotice() const;
    WorkflowTaggingModel* workflowTagging() const { return m_workflowTagging; }
    RunWorkflowLinkModel* runWorkflowLink() const { return m_runWorkflowLink; }

    // The panel came on screen.
    Q_INVOKABLE void startObservingInspectorState();

signals:
    void displayTitleChanged();
    void inspectorStatusChanged();
    void workflowIDChanged();
    void showsWorkflowSectionChanged();
    void showsTaggerActionNoticeChanged();
    void runWorkflowLinkChanged();

private:
    static bool showsWorkflowSectionOf(const FloatingPanel::State& state);
    static bool showsTaggerActionNoticeOf(const FloatingPanel::State& state);
    void followWorkflow();

    Reducer::DependencyValues m_runLinkDependencies;
    WorkflowTaggingModel* m_workflowTagging;
    QPointer<RunWorkflowLinkModel> m_runWorkflowLink;
};
