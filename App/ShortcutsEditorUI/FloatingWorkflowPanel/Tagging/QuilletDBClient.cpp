/*
 * Connects the tag editor's operations to the shared database, or to samples in memory for tests.
 * Reading tags and deleting one take two steps: the client call prepares the work and returns a
 * function, and calling that function does it, so the caller can choose the thread. The members
 * are filled by position and must keep the struct's order.
 */
#include "QuilletDBClient.h"

#include <QDateTime>

#include "DatabaseSetup/QuilletDB/QuilletDB.h"

// Each function looks up shared() when called, so a client made early still uses the database as
// it is at that time.
QuilletDBClient QuilletDBClientKey::liveValue() {
    return {
        [](const QString& workflowID) { return QuilletDB::shared().getWorkflowInfo(workflowID); },
        [](const QString& workflowID) { return QuilletDB::shared().workflowTagsReader(workflowID); },
        [](const QString& workflowID, const std::optional<QString>& targetBundleID,
           const std::optional<QString>& submenu) {
            return QuilletDB::shared().workflowTagExists(workflowID, targetBundleID, submenu);
        },
        [](const WorkflowTag& tag) { return QuilletDB::shared().createWorkflowTag(tag); },
        [](qint64 id) { return QuilletDB::shared().workflowTagDeletion(id); },
        [](qint64 id) { QuilletDB::shared().workflowTagDeleted(id); },
        [] { return QuilletDB::shared().isReadOnly(); },
    };
}

QuilletDBClient QuilletDBClientKey::testValue() {
    return {
        [](const QString& workflowID) -> std::optional<WorkflowInfo> {
            if (workflowID == QStringLiteral("test-workflow")) {
                return WorkflowInfo{1, QStringLiteral("Test Workflow")};
            }
            return std::nullopt;
        },
        [](const QString&) { return [] { return std::vector<WorkflowTag>{}; }; },
        [](const QString&, const std::optional<QString>&, const std::optional<QString>&) { return false; },
        [](const WorkflowTag& tag) {
            WorkflowTag stored = tag;
            stored.id = 999;
            // One reading of the clock serves both fields, so a new tag has equal creation and
            // update times.
            stored.createdAt = stored.updatedAt = QDateTime::currentDateTimeUtc();
            if (stored.targetBundleID && stored.targetBundleID->isEmpty()) {
                stored.targetBundleID.reset();
            }
            // " Tools " comes back as "Tools", and a submenu of spaces alone comes back absent.
            // The target above is not trimmed; only an empty one becomes absent.
            if (stored.submenu) {
                stored.submenu = stored.submenu->trimmed();
                if (stored.submenu->isEmpty()) {
                    stored.submenu.reset();
                }
            }
            return stored;
        },
        [](qint64) { return [] {}; },
        [](qint64) {},
        [] { return false; },
    };
}
