/*
 * Lists workflows tagged for one application, for none in particular or in any way, by joining tag
 * rows with the shortcuts library on the workflow's key. The get functions wrap the read
 * functions, which pass a WHERE clause, its arguments and a rule for equal titles to one shared
 * fetch; that checks access, reads, skips undecodable rows and sorts. A failure is nullopt from a
 * read function and an empty list from a get function. A change signal from the tag database
 * clears the export cache at once, and its later handling clears it again and raises the counter
 * that observers follow.
 */
#include "WorkflowDatabaseManager.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

#include "Database/RowDecodingError.h"
#include "DatabaseSetup/QuilletDB/QuilletDB.h"
#include "DatabaseSetup/QuilletDB/QuilletDBError.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "PasteboardDataExchange/DataExportStore.h"
#include "Plinth/CustomProtocols/ErrorException.h"
#include "Plinth/CustomProtocols/SharedInstance.h"
#include "Plinth/Diagnosing/Log.h"
#include "Plinth/StringExtensions/TextOrder.h"

QUILLET_LOG_COMPONENT("WorkflowDatabaseManager")

namespace {

// The slot is made at first use, and shared() and resetSharedForTesting() work on this same one.
SharedInstance<WorkflowDatabaseManager>& sharedSlot() {
    static SharedInstance<WorkflowDatabaseManager> instance;
    return instance;
}

// The join every query shares; the queries differ only in what follows it. Only what a listed workflow
// carries is selected, read by position (the menu runs two of these at every showing).
const QString joinedSelect =
    QStringLiteral("SELECT wt.id, wt.workflow_pk, wt.workflow_id, s.ZNAME, wt.submenu, wt.target_bundle_id "
                   "FROM workflow_tags wt JOIN shortcuts.ZSHORTCUT s ON wt.workflow_pk = s.Z_PK ");
// The values are positions in joinedSelect and must change together with its column list. Position
// 0 is the tag's id, which has no enumerator because tagIDText reads it by name.
enum Column { workflowPKColumn = 1, workflowIDColumn, titleColumn, submenuColumn, targetColumn };

// Makes a blank submenu the same as none: "  Tools \n" becomes "Tools", while " \t " becomes
// nullopt.
std::optional<QString> cleanedSubmenu(const std::optional<QString>& submenu) {
    if (!submenu) {
        return std::nullopt;
    }
    const QString trimmed = submenu->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// A NULL title or identifier fails the row. The target is read only when the query does not fix it.
TaggedWorkflow taggedWorkflow(const DatabaseRow& row, const std::optional<QString>& knownTarget) {
    return TaggedWorkflow{row.integerAt(workflowPKColumn), row.textAt(workflowIDColumn),
                          row.textAt(titleColumn),
                          knownTarget ? *knownTarget : row.optionalTextAt(targetColumn).value_or(QString()),
                          cleanedSubmenu(row.optionalTextAt(submenuColumn))};
}

// Reads the id as optional, so that describing a damaged row does not fail over a missing id as
// well.
QString tagIDText(const DatabaseRow& row) {
    const auto id = row.optionalInteger("id");
    return id ? QString::number(*id) : QStringLiteral("NULL");
}

} // namespace

WorkflowDatabaseManager& WorkflowDatabaseManager::shared() {
    return *sharedSlot().get(
        [] { return std::unique_ptr<WorkflowDatabaseManager>(new WorkflowDatabaseManager); });
}

// References obtained from shared() before the reset must not be used after it.
void WorkflowDatabaseManager::resetSharedForTesting() {
    sharedSlot().reset();
}

// Observation starts with construction, so tag writes made before the first call to shared() are
// not counted.
WorkflowDatabaseManager::WorkflowDatabaseManager()
    : m_quilletDB(QuilletDB::shared()) {
    setupDatabaseChangeObservation();
}

WorkflowDatabaseManager::~WorkflowDatabaseManager() = default;

QList<TaggedWorkflow> WorkflowDatabaseManager::getWorkflowsFor(const QString& bundleID) {
    return readWorkflowsFor(bundleID).value_or(QList<TaggedWorkflow>());
}

QList<TaggedWorkflow> WorkflowDatabaseManager::getGlobalWorkflows() {
    return readGlobalWorkflows().value_or(QList<TaggedWorkflow>());
}

// The global and the all-tags lists order equal titles by their stored text, as sorting by name in SQL
// first would; sorted here once, not twice.
QList<TaggedWorkflow> WorkflowDatabaseManager::getAllTaggedWorkflows() {
    return readAllTaggedWorkflows().value_or(QList<TaggedWorkflow>());
}

namespace {

std::optional<WorkflowDatabaseManager::EqualTitles>
sorting(WorkflowDatabaseManager::Order order, WorkflowDatabaseManager::EqualTitles equalTitles) {
    // The fetch takes nullopt to mean that the rows stay as the database returned them.
    if (order == WorkflowDatabaseManager::Order::asRead) {
        return std::nullopt;
    }
    return equalTitles;
}

} // namespace

std::optional<QList<TaggedWorkflow>> WorkflowDatabaseManager::readAllTaggedWorkflows(Order order) {
    // No WHERE clause, so tags of any target are listed. With no known target, it is read from
    // each row, and NULL becomes the empty text.
    return fetchTaggedWorkflows(QString(), {}, std::nullopt, sorting(order, EqualTitles::byStoredTitle),
                                QStringLiteral("Failed to get all tagged workflows"));
}

std::optional<QList<TaggedWorkflow>> WorkflowDatabaseManager::readWorkflowsFor(const QString& bundleID,
                                                                               Order order) {
    // The identifier is the query's argument and also the known target, since a matching row can
    // hold nothing else. Equal titles stay in the order the database returns them; the query
    // itself asks for none.
    return fetchTaggedWorkflows(QStringLiteral("WHERE wt.target_bundle_id = ?"), {bundleID}, bundleID,
                                sorting(order, EqualTitles::inResultOrder),
                                QStringLiteral("Failed to get workflows for app ") + bundleID);
}

std::optional<QList<TaggedWorkflow>> WorkflowDatabaseManager::readGlobalWorkflows(Order order) {
    // Needs IS NULL, because in SQL a comparison with NULL is never true. A tag with an empty but
    // present target is therefore not global; the known target is the empty text all the same.
    return fetchTaggedWorkflows(QStringLiteral("WHERE wt.target_bundle_id IS NULL"), {}, QString(),
                                sorting(order, EqualTitles::byStoredTitle),
                                QStringLiteral("Failed to get global workflows"));
}

std::optional<QList<TaggedWorkflow>> WorkflowDatabaseManager::fetchTaggedWorkflows(
    const QString& tail, const DatabaseArguments& arguments, const std::optional<QString>& knownTarget,
    std::optional<EqualTitles> equalTitles, const QString& failureMessage) {
    // Having no access is an answer, not a failure: an empty list, given before the queue is
    // touched and without a log line.
    if (!ShortcutsFolderAccess::shared().isGranted()) {
        return QList<TaggedWorkflow>();
    }
    const auto queue = m_quilletDB.dbQueue();
    if (!queue) {
        QLOG_ERROR_WITH(toError(QuilletDBError::connectionFailed), failureMessage);
        return std::nullopt;
    }
    QList<TaggedWorkflow> workflows;
    // Warnings wait here until the read has finished. If the query fails as a whole, they are
    // dropped and only the failure is logged.
    QStringList skipped;
    try {
        queue->read([&](DatabaseConnection& db) {
            db.forEachRow(joinedSelect + tail, arguments, [&](const DatabaseRow& row) {
                // One damaged row (a workflow without a title, say) must not empty the whole menu.
                try {
                    // When decoding throws, nothing has been appended yet, so a bad row leaves no
                    // partial entry.
                    workflows.append(taggedWorkflow(row, knownTarget));
                } catch (const RowDecodingError& error) {
                    skipped.append(QStringLiteral("Skipped tagged workflow with tag ID %1: %2")
                                       .arg(tagIDText(row), error.error().description()));
                }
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
    if (equalTitles) {
        sortByTitle(workflows, *equalTitles);
    }
    return workflows;
}

// Sorts positions instead of workflows, so keys and workflows stay aligned by their original index
// while the comparison runs. Normalising beforehand costs one call per title rather than two per
// comparison.
void WorkflowDatabaseManager::sortByTitle(QList<TaggedWorkflow>& workflows, EqualTitles equalTitles) {
    std::vector<QString> keys;
    keys.reserve(workflows.size());
    for (const TaggedWorkflow& workflow : workflows) {
        // Only the key is normalised; the workflow keeps its title as stored, which byStoredTitle
        // relies on to tell equal keys apart.
        keys.push_back(workflow.title.normalized(QString::NormalizationForm_C));
    }
    std::vector<qsizetype> order(workflows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype left, qsizetype right) {
        if (const int byKey = compareCodePoints(keys[left], keys[right]); byKey != 0) {
            return byKey < 0;
        }
        // Take a composed "Éclair" at position 0 and a decomposed one at 1: their keys are equal.
        // byStoredTitle compares U+00C9 with U+0045 and gives 1, 0. inResultOrder answers false
        // both ways, so the stable sort keeps 0, 1.
        return equalTitles == EqualTitles::byStoredTitle &&
               compareCodePoints(workflows[left].title, workflows[right].title) < 0;
    });
    QList<TaggedWorkflow> sorted;
    sorted.reserve(workflows.size());
    for (const qsizetype index : order) {
        // Moving is possible because a position occurs once in order and the comparisons, which
        // read the titles, are over.
        sorted.append(std::move(workflows[index]));
    }
    workflows = std::move(sorted);
}

void WorkflowDatabaseManager::setupDatabaseChangeObservation() {
    // A written tag makes the exports stale at once, before anything reads them again.
    connect(&m_quilletDB, &QuilletDB::taggedWorkflowsDidChangeChanged, this, [] {
        // Without an export store there is no cache to clear.
        if (const auto exportStore = DataExportStore::shared()) {
            exportStore->invalidateCache();
        }
    });
    // A second, separate subscription to the same signal. It runs in a later main-thread turn and
    // handles several writes made within one turn as a single change.
    m_databaseChangeObservation.start(&m_quilletDB, &QuilletDB::taggedWorkflowsDidChangeChanged, this,
                                      [this] { handleDatabaseChange(); });
    QLOG_INFO(QStringLiteral("Database change observation set up"));
}

void WorkflowDatabaseManager::handleDatabaseChange() {
    // Also drops an export cached between the write and this turn. It comes before the counter is
    // raised, so an observer that reacts by asking for an export does not get the old one.
    if (const auto exportStore = DataExportStore::shared()) {
        exportStore->invalidateCache();
    }
    QLOG_INFO(QStringLiteral("Database change detected and observers notified"));
    // The value itself means nothing to observers; raising it is what tells them to read the lists
    // again.
    m_taggedWorkflowsDidChange.set(m_taggedWorkflowsDidChange.get() + 1);
}
