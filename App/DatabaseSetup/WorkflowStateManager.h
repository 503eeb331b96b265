#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include "Concurrency/ObservedProperty.h"
#include "Concurrency/RearmingObservation.h"
#include "DataTransformation/TaggedWorkflow.h"

// Every tagged workflow whose workflow exists, as a list and grouped by target application (global tags
// under ""), reloaded after every change of the tag database and whenever the folder access grants
// access. Each change schedules a new export. Main thread only.
class WorkflowStateManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 workflowsDidChange READ workflowsDidChange NOTIFY workflowsDidChangeChanged)

public:
    // Created on first request (creating the shared workflow database manager too), then kept.
    static WorkflowStateManager& shared();
    // Drops the shared instance; the next request creates a fresh one.
    static void resetSharedForTesting();

    ~WorkflowStateManager() override;

    const QList<TaggedWorkflow>& taggedWorkflows() const { return m_taggedWorkflows.get(); }
    // Every assignment, even of an equal list, regroups and so counts one change; observers of the list
    // and of the grouping are told only when they differ.
    void setTaggedWorkflows(QList<TaggedWorkflow> workflows);
    const QMap<QString, QList<TaggedWorkflow>>& taggedWorkflowsByBundleID() const {
        return m_taggedWorkflowsByBundleID.get();
    }
    // Goes up by one each time the grouping is assigned.
    qint64 workflowsDidChange() const { return m_workflowsDidChange.get(); }

    // Reloads every tagged workflow from the tag database; without folder access the list becomes empty.
    void updateFromDatabase();

signals:
    void taggedWorkflowsChanged();
    void taggedWorkflowsByBundleIDChanged();
    void workflowsDidChangeChanged();

private:
    WorkflowStateManager();

    void setupDatabaseObservation();
    void setupWorkflowChangeObservation();

    Concurrency::ObservedProperty<QList<TaggedWorkflow>> m_taggedWorkflows;
    Concurrency::ObservedProperty<QMap<QString, QList<TaggedWorkflow>>> m_taggedWorkflowsByBundleID;
    Concurrency::ObservedProperty<qint64> m_workflowsDidChange{
        this, &WorkflowStateManager::workflowsDidChangeChanged, 0};
    Concurrency::RearmingObservation m_databaseObservation;
    Concurrency::RearmingObservation m_workflowChangeObservation;
};
