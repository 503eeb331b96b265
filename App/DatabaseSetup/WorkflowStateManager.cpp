/*
 * Keeps the list of tagged workflows in memory in step with the tag database through a chain of
 * notifications. A change signal from WorkflowDatabaseManager or a new folder grant leads to
 * updateFromDatabase(), which assigns the list. That assignment regroups the list by target, and
 * assigning the grouping raises the change counter, whose signal schedules an export.
 */
#include "WorkflowStateManager.h"

#include <memory>

#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "DatabaseSetup/WorkflowDatabaseManager.h"
#include "PasteboardDataExchange/DataExportStore.h"
#include "Plinth/CustomProtocols/SharedInstance.h"
#include "Plinth/Diagnosing/Log.h"

QUILLET_LOG_COMPONENT("WorkflowStateManager")

namespace {

SharedInstance<WorkflowStateManager>& sharedSlot() {
    static SharedInstance<WorkflowStateManager> instance;
    return instance;
}

// One group per target, each keeping the order of the list.
QMap<QString, QList<TaggedWorkflow>> groupedByBundleID(const QList<TaggedWorkflow>& workflows) {
    QMap<QString, QList<TaggedWorkflow>> groups;
    for (const TaggedWorkflow& workflow : workflows) {
        // operator[] inserts an empty list the first time a target is seen, so workflows A, B, C
        // with targets x, y, x give x: A, C and y: B. A target without workflows has no key at
        // all.
        groups[workflow.targetBundleID].append(workflow);
    }
    return groups;
}

// A grant makes the library readable: the lists reload once the tag database has started anew.
[[maybe_unused]] const bool reloadAtEveryGrant =
    ShortcutsFolderAccess::addGrantReaction(ShortcutsFolderAccess::GrantReactionStage::reload,
                                            [] { WorkflowStateManager::shared().updateFromDatabase(); });

} // namespace

WorkflowStateManager& WorkflowStateManager::shared() {
    // The constructor is private, so std::make_unique could not reach it; the lambda can, being
    // inside a member function.
    return *sharedSlot().get([] { return std::unique_ptr<WorkflowStateManager>(new WorkflowStateManager); });
}

void WorkflowStateManager::resetSharedForTesting() {
    sharedSlot().reset();
}

WorkflowStateManager::WorkflowStateManager()
    : m_taggedWorkflows(this, &WorkflowStateManager::taggedWorkflowsChanged, {},
                        [this](const QList<TaggedWorkflow>&) {
                            // Regroups from the value the property now holds; assigning the result
                            // runs the callback below, which counts the change.
                            m_taggedWorkflowsByBundleID.set(groupedByBundleID(m_taggedWorkflows.get()));
                        })
    , m_taggedWorkflowsByBundleID(this, &WorkflowStateManager::taggedWorkflowsByBundleIDChanged, {},
                                  [this](const QMap<QString, QList<TaggedWorkflow>>&) {
                                      m_workflowsDidChange.set(m_workflowsDidChange.get() + 1);
                                  }) {
    // The observations start in the body, when the properties that their callbacks lead to have
    // all been constructed.
    setupDatabaseObservation();
    setupWorkflowChangeObservation();
}

WorkflowStateManager::~WorkflowStateManager() = default;

void WorkflowStateManager::setTaggedWorkflows(QList<TaggedWorkflow> workflows) {
    m_taggedWorkflows.set(std::move(workflows));
}

void WorkflowStateManager::updateFromDatabase() {
    if (!ShortcutsFolderAccess::shared().isGranted()) {
        // This goes down the same chain as a loaded list, so a reload without access also counts
        // as a change.
        setTaggedWorkflows({});
        QLOG_INFO(QStringLiteral("Database update skipped - Shortcuts folder access not granted"));
        return;
    }
    // A failed query arrives here as an empty list too and replaces the previous list in the same
    // way.
    setTaggedWorkflows(WorkflowDatabaseManager::shared().getAllTaggedWorkflows());
    QLOG_INFO(QStringLiteral("Updated taggedWorkflows from database: %1 workflows")
                  .arg(m_taggedWorkflows.get().size()));
}

void WorkflowStateManager::setupDatabaseObservation() {
    auto& databaseManager = WorkflowDatabaseManager::shared();
    m_databaseObservation.start(&databaseManager, &WorkflowDatabaseManager::taggedWorkflowsDidChangeChanged,
                                this, [this] { updateFromDatabase(); });
    QLOG_INFO(QStringLiteral("Workflow state database observation set up"));
}

void WorkflowStateManager::setupWorkflowChangeObservation() {
    m_workflowChangeObservation.start(this, &WorkflowStateManager::workflowsDidChangeChanged, this, [] {
        // The store is looked up at each change and may be null; then the change passes without an
        // export.
        if (const auto exportStore = DataExportStore::shared()) {
            exportStore->scheduleExport();
        }
    });
    QLOG_INFO(QStringLiteral("Workflow change observation set up"));
}
