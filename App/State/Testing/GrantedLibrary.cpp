/*
 * Prepares what a test starts from: a library on disk with its folder grant in place, and tags for
 * the library's workflows.
 */
#include "GrantedLibrary.h"

#include <QTimeZone>

#include "DatabaseSetup/QuilletDB/QuilletDB.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "State/Testing/SharedInstancesTesting.h"

bool publishGrantedLibrary(TestSupport::ShortcutsTestEnvironment& env,
                           const TestSupport::ShortcutsLibraryBuilder& library) {
    env.writeLibrary(library);
    env.storeFolderBookmark();
    // Called for its side effect: the summary has to exist before folder access is first
    // requested, or it would miss what access publishes.
    permissionsSummaryForTesting();
    ShortcutsFolderAccess::shared();
    // Lets work queued on the test clock finish before the answer is read.
    env.clock().runUntilIdle();
    return ShortcutsFolderAccess::shared().isGranted();
}

WorkflowTag tagWorkflow(const TestSupport::ShortcutsLibraryBuilder& library, qint64 workflowPK,
                        std::optional<QString> target, std::optional<QString> submenu) {
    // One fixed UTC time fills both date fields, so stored tags do not depend on when or where the
    // test runs.
    const QDateTime taggedAt(QDate(2025, 5, 6), QTime(7, 8, 9), QTimeZone::utc());
    return QuilletDB::shared().createWorkflowTag({std::nullopt, library.row(workflowPK).workflowID,
                                                  workflowPK, std::move(target), std::move(submenu), taggedAt,
                                                  taggedAt});
}
