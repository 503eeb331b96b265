/*
 * Reads tagged workflows by joining the tags with the titles in the Shortcuts database, and tells
 * observers when tags change. The public readers differ in their SQL tail and failure message; all
 * go through fetchTaggedWorkflows, which checks folder access, runs the query, converts the rows
 * and sorts them by title. The read methods keep a failure apart from an empty result, while the
 * get methods turn it into an empty list. In the other direction, a change signalled by QuilletDB
 * first clears the export cache and then raises a counter that observers watch.
 */
#include "WorkflowDatabaseManager.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

#include "DataExportStore.h"
#include "ErrorException.h"
#include "JoinedTaggedWorkflow.h"
#include "Log.h"
#include "QuilletDB.h"
#include "QuilletDBError.h"
#include "RowDecodingError.h"
#include "SharedInstance.h"
#include "ShortcutsFolderAccess.h"

QUILLET_LOG_COMPONENT("WorkflowDatabaseManager")

namespace {

SharedInstance<WorkflowDatabaseManager>& sharedSlot() {
    // Created on first use, so it does not depend on the order in which other static objects are
    // built.
    static SharedInstance<WorkflowDatabaseManager> instance;
    return instance;
}

// The join every query shares; the queries differ only in what follows it.
const QString joinedSelect = QStringLiteral(
    "SELECT wt.id, wt.workflow_id, wt.workflow_pk, wt.target_bundle_id, wt.submenu, s.ZNAME as title, "
    "wt.created_at, wt.updated_at FROM workflow_tags wt JOIN shortcuts.ZSHORTCUT s ON wt.workflow_pk = "
    "s.Z_PK ");

// Makes a blank submenu the same as none and trims the rest: "  " becomes absent and " Tools "
// becomes "Tools".
std::optional<QString> cleanedSubmenu(const std::optional<QString>& submenu) {
    if (!submenu) {
        return std::nullopt;
    }
    const QString trimmed = submenu->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// The id is the key of the workflow, not that of the tag row, so two tags of one workflow share
// it. A NULL target, which marks a global tag, becomes an empty text.
TaggedWorkflow taggedWorkflow(const JoinedTaggedWorkflow& row) {
    return TaggedWorkflow{row.workflowPK, row.workflowID, row.title, row.targetBundleID.value_or(QString()),
                          cleanedSubmenu(row.submenu)};
}

// Used while reporting a damaged row, so a missing id is written as NULL instead of causing a
// second failure.
QString tagIDText(const DatabaseRow& row) {
    const auto id = row.optionalInteger("id");
    return id ? QString::number(*id) : QStringLiteral("NULL");
}

} // namespace

WorkflowDatabaseManager& WorkflowDatabaseManager::shared() {
    return *sharedSlot().get(
        [] { return std::unique_ptr<WorkflowDatabaseManager>(new WorkflowDatabaseManager); });
}

void WorkflowDatabaseManager::resetSharedForTesting() {
    sharedSlot().reset();
}

WorkflowDatabaseManager::WorkflowDatabaseManager()
    : m_quilletDB(QuilletDB::shared()) {
    // Observation starts with the first use of the shared manager; earlier changes raise no
    // counter here.
    setupDatabaseChangeObservation();
}

WorkflowDatabaseManager::~WorkflowDatabaseManager() = default;

QList<TaggedWorkflow> WorkflowDatabaseManager::getWorkflowsFor(const QString& bundleID) {
    return readWorkflowsFor(bundleID).value_or(QList<TaggedWorkflow>());
}

QList<TaggedWorkflow> WorkflowDatabaseManager::getGlobalWorkflows() {
    return readGlobalWorkflows().value_or(QList<TaggedWorkflow>());
}

QList<TaggedWorkflow> WorkflowDatabaseManager::getAllTaggedWorkflows() {
    return fetchTaggedWorkflows(QStringLiteral("ORDER BY s.ZNAME"), {},
                                QStringLiteral("Failed to get all tagged workflows"))
        .value_or(QList<TaggedWorkflow>());
}

std::optional<QList<TaggedWorkflow>> WorkflowDatabaseManager::readWorkflowsFor(const QString& bundleID) {
    // The bundle ID is bound as an argument, not joined into the SQL. No ORDER BY is needed, since
    // the result is sorted afterwards.
    return fetchTaggedWorkflows(QStringLiteral("WHERE wt.target_bundle_id = ?"), {bundleID},
                                QStringLiteral("Failed to get workflows for app ") + bundleID);
}

std::optional<QList<TaggedWorkflow>> WorkflowDatabaseManager::readGlobalWorkflows() {
    // The final order comes from sortByTitle; as that sort is stable, the SQL order lasts between
    // equal titles.
    return fetchTaggedWorkflows(QStringLiteral("WHERE wt.target_bundle_id IS NULL ORDER BY s.ZNAME"), {},
                                QStringLiteral("Failed to get global workflows"));
}

std::optional<QList<TaggedWorkflow>>
WorkflowDatabaseManager::fetchTaggedWorkflows(const QString& tail, const DatabaseArguments& arguments,
                                              const QString& failureMessage) {
    // Without folder access the answer is an empty list and not a failure, and nothing is logged.
    if (!ShortcutsFolderAccess::shared().isGranted()) {
        return QList<TaggedWorkflow>();
    }
    const auto queue = m_quilletDB.dbQueue();
    if (!queue) {
        QLOG_ERROR_WITH(toError(QuilletDBError::connectionFailed), failureMessage);
        return std::nullopt;
    }
    QList<TaggedWorkflow> workflows;
    // Filled during the read and logged after it. If the query itself fails, the function returns
    // first and these warnings are dropped.
    QStringList skipped;
    try {
        queue->read([&](DatabaseConnection& db) {
            db.forEachRow(joinedSelect + tail, arguments, [&](const DatabaseRow& row) {
                // One damaged row (a workflow without a title, say) must not empty the whole menu.
                try {
                    workflows.append(taggedWorkflow(JoinedTaggedWorkflow::fromRow(row)));
                } catch (const RowDecodingError& error) {
                    skipped.append(QStringLiteral("Skipped tagged workflow with tag ID %1: %2")
                                       .arg(tagIDText(row), error.error().description()));
                }
                // Goes on to the next row, also after a skipped one.
                return true;
            });
        });
    } catch (const ErrorException& exception) {
        QLOG_ERROR_WITH(exception.error(), failureMessage);
        return std::nullopt;
    }
    for (const QString& warning : skipped) {
        QLOG_WARNING(warning);
    }
    sortByTitle(workflows);
    return workflows;
}

// Sorts by code point after composing the titles, so an "e" followed by a combining acute sorts
// like the single letter U+00E9. Comparing UTF-16 units would differ: U+1F600 starts with the unit
// D83D and would come before U+FF5E, but by code point it comes after. Letter case counts, so
// "Zoo" precedes "apple".
void WorkflowDatabaseManager::sortByTitle(QList<TaggedWorkflow>& workflows) {
    std::vector<QList<uint>> keys;
    keys.reserve(workflows.size());
    for (const TaggedWorkflow& workflow : workflows) {
        keys.push_back(workflow.title.normalized(QString::NormalizationForm_C).toUcs4());
    }
    std::vector<qsizetype> order(workflows.size());
    // Positions are sorted instead of the workflows, because keys is matched to them by index and
    // must not shift during the sort.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype left, qsizetype right) {
        return std::lexicographical_compare(keys[left].cbegin(), keys[left].cend(), keys[right].cbegin(),
                                            keys[right].cend());
    });
    QList<TaggedWorkflow> sorted;
    sorted.reserve(workflows.size());
    for (const qsizetype index : order) {
        // Each position occurs once in order, so no workflow is read after it has been moved from.
        sorted.append(std::move(workflows[index]));
    }
    workflows = std::move(sorted);
}

void WorkflowDatabaseManager::setupDatabaseChangeObservation() {
    m_databaseChangeObservation.start(&m_quilletDB, &QuilletDB::taggedWorkflowsDidChangeChanged, this,
                                      [this] { handleDatabaseChange(); });
    QLOG_INFO(QStringLiteral("Database change observation set up"));
}

void WorkflowDatabaseManager::handleDatabaseChange() {
    // The cache is cleared before the counter changes, so an observer that asks for the export in
    // response does not get the old one.
    if (const auto exportStore = DataExportStore::shared()) {
        exportStore->invalidateCache();
    }
    QLOG_INFO(QStringLiteral("Database change detected and observers notified"));
    // Observers react to the change of the value; the number itself carries no detail about what
    // changed.
    m_taggedWorkflowsDidChange.set(m_taggedWorkflowsDidChange.get() + 1);
}
