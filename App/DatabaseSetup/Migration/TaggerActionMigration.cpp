/*
 * Copies the targets and submenus of tagger actions found in workflows into rows of the
 * workflow_tags table. A run scans the workflows, reduces their actions to unique records, drops
 * the records already stored, converts the rest to tags and inserts them on a worker, updating the
 * observed progress, status and statistics between stages. A stage that throws is turned into a
 * Result by outcomeOf, so the run ends through endAsFailed. The needed-check uses the same
 * extraction and the same filter as the run, so both agree on what is missing. A completion flag
 * in user defaults lets later checks skip the scan.
 */
#include "TaggerActionMigration.h"

#include <exception>
#include <memory>

#include <QSet>

#include "Concurrency/Worker.h"
#include "DataTransformation/WorkflowAction.h"
#include "DatabaseSetup/QuilletDB/QuilletDB.h"
#include "DatabaseSetup/ShortcutsDB/ShortcutsDB.h"
#include "PasteboardDataExchange/DataExportStore.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "Plinth/CustomProtocols/ErrorException.h"
#include "Plinth/CustomProtocols/SharedInstance.h"
#include "Plinth/Diagnosing/Log.h"
#include "State/DateArrayUserDefaultsKey.h"

QUILLET_LOG_COMPONENT("TaggerActionMigration")

using Concurrency::Task;

namespace {

const QString migrationVersion = QStringLiteral("1.0.0");

// The slot is a function-local static, so it is built on first use and does not depend on the
// initialization order of other globals.
SharedInstance<TaggerActionMigration>& sharedSlot() {
    static SharedInstance<TaggerActionMigration> instance;
    return instance;
}

std::shared_ptr<Platform::UserDefaults> defaults() {
    return Platform::UserDefaults::standard();
}

ErrorException migrationException(TaggerActionMigrationError::Kind kind) {
    return ErrorException(TaggerActionMigrationError(kind).toError());
}

// An ErrorException keeps its domain and code, which TaggerActionMigrationError::fromError needs
// later to recognize the migration's own errors. Any other standard exception gets the domain
// "Exception" and code 0, so fromError rejects it and only its text survives.
Error errorOf(const std::exception& exception) {
    if (const auto* known = dynamic_cast<const ErrorException*>(&exception)) {
        return known->error();
    }
    return Error(QStringLiteral("Exception"), 0, QString::fromUtf8(exception.what()));
}

// The value a task ends with, or the error it throws.
template <class T>
Task<Result<T, Error>> outcomeOf(Task<T> task) {
    // Both results are held in optionals, so T needs no default constructor. Exactly one of them
    // is filled once the try block ends. Something thrown that does not derive from std::exception
    // is not caught and passes on to the awaiting caller.
    std::optional<Error> failure;
    std::optional<T> value;
    try {
        value.emplace(co_await std::move(task));
    } catch (const std::exception& exception) {
        failure = errorOf(exception);
    }
    if (failure) {
        co_return Result<T, Error>::failure(*failure);
    }
    co_return Result<T, Error>::success(std::move(*value));
}

// Text made only of whitespace becomes nullopt, so a blank submenu is stored as NULL and not as an
// empty string. For example, "  Work " gives "Work" and "   " gives nullopt.
std::optional<QString> trimmedText(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

TaggerActionMigrationRecord migrationRecord(const CompositeWorkflowRecord& workflow,
                                            const WorkflowAction::Parameters& parameters) {
    TaggerActionMigrationRecord record;
    record.workflowID = workflow.workflowID;
    record.workflowPK = workflow.id;
    record.workflowTitle = workflow.title;
    // Trimming serves only the emptiness test. An identifier of " Com.Example.App" is kept as "
    // com.example.app", while one of only spaces leaves the record without a target.
    if (parameters.tagType == TagType::app && parameters.installedApp &&
        !parameters.installedApp->identifier.trimmed().isEmpty()) {
        // Lower-cased as stored, surrounding spaces included: that is how the tag editor writes targets.
        record.targetBundleID = parameters.installedApp->identifier.toLower();
    }
    // Submenu text left over in an action whose placement is something else is ignored, so it
    // cannot make two otherwise equal records differ.
    if (parameters.placement == MenuLevel::submenu) {
        record.submenu = trimmedText(parameters.submenu);
    }
    // The type follows from the target found above, not from the action's own type. An action
    // marked as app but without a usable identifier therefore becomes a general tag.
    record.tagType = record.targetBundleID ? TagType::app : TagType::general;
    return record;
}

// The tag's row count with exactly this workflow, target and submenu, NULL matching NULL.
qint64 countEqualRows(DatabaseConnection& db, const QString& workflowID,
                      const std::optional<QString>& targetBundleID, const std::optional<QString>& submenu) {
    // SQL's = yields NULL when either side is NULL, so an absent target or submenu would match
    // nothing. IS treats two NULLs as equal. The workflow ID is compared with = because it is a
    // plain string here.
    return db
        .fetchOne(QStringLiteral("SELECT COUNT(*) AS count FROM workflow_tags "
                                 "WHERE workflow_id = ? AND target_bundle_id IS ? AND submenu IS ?"),
                  {workflowID, targetBundleID, submenu},
                  [](const DatabaseRow& row) { return row.integer("count"); })
        .value_or(0);
}

// Carries the result of the write from the worker back to the caller, which logs the failures and
// adds them to the statistics.
struct InsertionOutcome {
    qint64 inserted = 0;
    QStringList failures;
};

// Inserts the tags that have no equal row yet. The existence test compares NULL with NULL, which the
// table's uniqueness rule does not, so a global tag is never stored twice.
InsertionOutcome insertMissingTags(DatabaseConnection& db, const QList<WorkflowTag>& tags) {
    InsertionOutcome outcome;
    for (const WorkflowTag& tag : tags) {
        DatabaseArguments arguments = tag.databaseValues();
        // The statement has ten placeholders: seven column values from databaseValues(), then
        // these three for the NOT EXISTS test. The order here must stay in step with the SQL.
        arguments.insert(arguments.end(), {tag.workflowID, tag.targetBundleID, tag.submenu});
        // The catch sits inside the loop, so one rejected tag is noted and the tags after it are
        // still tried.
        try {
            db.execute(
                QStringLiteral("INSERT OR IGNORE INTO workflow_tags (id, workflow_id, workflow_pk, "
                               "target_bundle_id, submenu, created_at, updated_at) "
                               "SELECT ?, ?, ?, ?, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM workflow_tags "
                               "WHERE workflow_id = ? AND target_bundle_id IS ? AND submenu IS ?)"),
                arguments);
            // Counts statements that ran without an error, not new rows. A tag that the NOT EXISTS
            // test or OR IGNORE skips is counted too, so a skipped duplicate does not make the run
            // look partly failed.
            ++outcome.inserted;
        } catch (const ErrorException& exception) {
            outcome.failures.append(QStringLiteral("Failed to insert tag for workflow '%1': %2")
                                        .arg(tag.workflowID, exception.error().description()));
        }
    }
    return outcome;
}

} // namespace

TaggerActionMigration& TaggerActionMigration::shared() {
    // The constructor is private, so std::make_unique could not call it. The lambda can, because
    // it is written inside a member function.
    return *sharedSlot().get(
        [] { return std::unique_ptr<TaggerActionMigration>(new TaggerActionMigration); });
}

void TaggerActionMigration::resetSharedForTesting() {
    sharedSlot().reset();
}

TaggerActionMigration::TaggerActionMigration() {
    initializeFromPersistedState();
}

TaggerActionMigration::~TaggerActionMigration() = default;

// Works on a copy and assigns it back once, so observers are told once per call even when the
// change touches several fields. The template is defined in this source file, so it can be used
// only here.
template <class Change>
void TaggerActionMigration::updateStatistics(Change change) {
    TaggerActionMigrationStatistics statistics = m_statistics.get();
    change(statistics);
    m_statistics.set(std::move(statistics));
}

void TaggerActionMigration::initializeFromPersistedState() {
    const auto settings = defaults();
    // Without the flag nothing is touched: status and statistics keep the values they already
    // have, which for a new object are the member defaults.
    if (!settings->boolForKey(TaggerActionMigration::migrationCompletedKey)) {
        QLOG_INFO(QStringLiteral("Initialized migration status as not started"));
        return;
    }
    m_status.set(MigrationStatus::completed);
    if (const auto stored = settings->stringForKey(TaggerActionMigration::migrationStatsKey)) {
        // Statistics that cannot be parsed are passed over. The status is completed all the same,
        // because the flag alone decides that.
        if (auto statistics = TaggerActionMigrationStatistics::fromRawValue(*stored)) {
            m_statistics.set(std::move(*statistics));
        }
    }
    QLOG_INFO(QStringLiteral("Initialized migration status as completed from persisted state"));
}

Task<bool> TaggerActionMigration::isMigrationNeeded() {
    return checkMigrationNeeded().boundTo(this);
}

// Shared by the public isMigrationNeeded() and by runMigration(). It does not look at m_runGuard,
// which runMigration() has already set when it calls this.
Task<bool> TaggerActionMigration::checkMigrationNeeded() {
    if (defaults()->boolForKey(TaggerActionMigration::migrationCompletedKey)) {
        QLOG_INFO(QStringLiteral("Migration already completed, skipping"));
        co_return false;
    }
    const auto workflows = co_await outcomeOf(getWorkflowsWithTaggerActions());
    // A failed scan or filter answers false, so an unforced run then ends as not needed and
    // reports success with fresh statistics. The cause is found only in the log.
    if (workflows.isFailure()) {
        QLOG_ERROR_WITH(workflows.error(), QStringLiteral("Failed to check if migration needed"));
        co_return false;
    }
    // Counting the tags still missing, not whether any row exists, finds a run whose inserts partly
    // failed needed again.
    const QList<MigrationRecord> configurations = uniqueMigrationRecords(workflows.value()).unique;
    qint64 missing = 0;
    // With no tagger actions there is nothing to compare, so the tag database is not asked for at
    // all and its absence cannot turn into an error here.
    if (!configurations.isEmpty()) {
        const auto kept = co_await outcomeOf(filterExistingRecords(configurations));
        if (kept.isFailure()) {
            QLOG_ERROR_WITH(kept.error(), QStringLiteral("Failed to check if migration needed"));
            co_return false;
        }
        missing = kept.value().size();
    }
    // With 3 tagged workflows giving 5 unique records, of which 2 have no equal row, missing is 2,
    // the answer is true and the log reports 5 - 2 = 3 existing records.
    const bool needed = missing > 0;
    QLOG_INFO(QStringLiteral("Migration needed: %1 (found %2 tagged workflows, %3 existing records)")
                  .arg(needed ? QStringLiteral("true") : QStringLiteral("false"))
                  .arg(workflows.value().size())
                  .arg(configurations.size() - missing));
    co_return needed;
}

Task<TaggerActionMigration::MigrationResult> TaggerActionMigration::performMigration(bool force) {
    return runMigration(force).boundTo(this);
}

Task<TaggerActionMigration::MigrationResult> TaggerActionMigration::runMigration(bool force) {
    // Tested and set in one go: nothing else can run in between.
    if (m_runGuard) {
        // Returns without clearing the guard, which belongs to the call already running.
        QLOG_WARNING(QStringLiteral("Migration already in progress"));
        co_return MigrationResult::failure(MigrationError::Kind::migrationInProgress);
    }
    m_runGuard = true;
    // The guard is set before this await, because another call can arrive while the check is
    // suspended. Forcing skips the check and with it the stored completion flag, but runStages()
    // still filters out the rows that exist.
    if (!force && !co_await checkMigrationNeeded()) {
        QLOG_INFO(QStringLiteral("Migration not needed"));
        m_runGuard = false;
        // These are empty statistics made for the caller. The observable ones keep what an earlier
        // run or the stored state left in them.
        co_return MigrationResult::success(TaggerActionMigrationStatistics::fresh());
    }
    MigrationResult result = co_await runStages();
    m_runGuard = false;
    co_return result;
}

Task<TaggerActionMigration::MigrationResult> TaggerActionMigration::runStages() {
    m_isMigrationInProgress.set(true);
    m_status.set(MigrationStatus::inProgress);
    m_progress.set(0.0);
    m_statistics.set(TaggerActionMigrationStatistics::fresh());
    QLOG_INFO(QStringLiteral("Starting tagger action migration"));
    // Written before the first stage, so a run that fails leaves its attempt time behind as well.
    defaults()->set(QDateTime::currentDateTimeUtc(), TaggerActionMigration::lastMigrationAttemptKey);
    m_progressMessage.set(ProgressMessage::Kind::findingWorkflows);
    m_progress.set(0.1);

    const auto found = co_await outcomeOf(getWorkflowsWithTaggerActions());
    if (found.isFailure()) {
        co_return endAsFailed(found.error());
    }
    // This refers into found, which lives in the coroutine's frame and so stays valid across the
    // awaits below.
    const QList<CompositeWorkflowRecord>& workflows = found.value();
    updateStatistics([&](TaggerActionMigrationStatistics& s) { s.totalWorkflowsFound = workflows.size(); });
    QLOG_INFO(QStringLiteral("Found %1 workflows with tagger actions").arg(workflows.size()));
    if (workflows.isEmpty()) {
        co_return endAsCompleted(ProgressMessage::Kind::noWorkflowsFound);
    }

    m_progressMessage.set(ProgressMessage::Kind::extractingConfigurations);
    m_progress.set(0.3);
    const QList<MigrationRecord> configurations = extractMigrationRecords(workflows);
    // Duplicates are already gone here, so this counts distinct tags and can be lower than the
    // number of tagger actions.
    updateStatistics([&](TaggerActionMigrationStatistics& s) { s.totalTagsFound = configurations.size(); });

    m_progressMessage.set(ProgressMessage::Kind::filteringExistingRecords);
    m_progress.set(0.4);
    const auto filtered = co_await outcomeOf(filterExistingRecords(configurations));
    if (filtered.isFailure()) {
        co_return endAsFailed(filtered.error());
    }
    const QList<MigrationRecord>& newRecords = filtered.value();
    QLOG_INFO(QStringLiteral("Extracted %1 tagger configurations, %2 need migration")
                  .arg(configurations.size())
                  .arg(newRecords.size()));
    // A forced run over workflows whose tags are all stored ends here, without writing to the tag
    // database.
    if (newRecords.isEmpty()) {
        co_return endAsCompleted(ProgressMessage::Kind::alreadyMigrated);
    }

    m_progressMessage.set(ProgressMessage::Kind::validatingData);
    m_progress.set(0.5);
    const QList<WorkflowTag> tags = validateAndConvertRecords(newRecords);
    updateStatistics([&](TaggerActionMigrationStatistics& s) {
        // With 10 new records and 8 tags made from them, 8 are valid and 2 invalid. Invalid
        // records do not stop the run, since the later success test compares the inserted count
        // with the tags only.
        s.validRecords = tags.size();
        s.invalidRecords = newRecords.size() - tags.size();
    });
    QLOG_INFO(QStringLiteral("Validated %1 workflow tags, %2 invalid records")
                  .arg(tags.size())
                  .arg(newRecords.size() - tags.size()));

    m_progressMessage.set(ProgressMessage::Kind::insertingRecords);
    m_progress.set(0.7);
    const auto insertion = co_await outcomeOf(insertWorkflowTags(tags));
    if (insertion.isFailure()) {
        co_return endAsFailed(insertion.error());
    }
    const qint64 inserted = insertion.value();
    updateStatistics([&](TaggerActionMigrationStatistics& s) {
        // If 7 of 8 tags go in, failed is 1 and the run ends as failed below. The completion flag
        // is not set by such a run, so a later check can find the missing tag.
        s.successfullyMigrated = inserted;
        s.failed = tags.size() - inserted;
    });
    QLOG_INFO(QStringLiteral("Inserted %1 workflow tags into database").arg(inserted));
    if (inserted < tags.size()) {
        // The tags that did go in must still reach the menu; the run itself is not complete.
        if (inserted > 0) {
            announceTagChanges();
        }
        co_return endAsFailed(MigrationError(MigrationError::Kind::insertionFailed).toError());
    }

    m_progressMessage.set(ProgressMessage::Kind::finalizing);
    m_progress.set(0.9);
    finalizeMigration();

    m_progressMessage.set(ProgressMessage::Kind::completed);
    m_progress.set(1.0);
    m_status.set(MigrationStatus::completed);
    // Must follow the last statistics update, because it stores m_statistics as it stands at this
    // moment.
    storeCompletion();
    QLOG_INFO(QStringLiteral("Migration completed successfully: ") + m_statistics.get().description());
    m_isMigrationInProgress.set(false);
    co_return MigrationResult::success(m_statistics.get());
}

// Ends a run that had nothing to insert. It does not call storeCompletion(), so neither the flag
// nor the history changes. The in-progress flag falls last, so whoever reacts to it reads the
// final status and progress.
TaggerActionMigration::MigrationResult TaggerActionMigration::endAsCompleted(ProgressMessage message) {
    m_progressMessage.set(std::move(message));
    m_progress.set(1.0);
    m_status.set(MigrationStatus::completed);
    m_isMigrationInProgress.set(false);
    return MigrationResult::success(m_statistics.get());
}

// Progress is left at the stage where the run stopped, for example 0.4 when filtering fails. The
// next run sets it back to 0.
TaggerActionMigration::MigrationResult TaggerActionMigration::endAsFailed(const Error& error) {
    QLOG_ERROR_WITH(error, QStringLiteral("Migration failed"));
    m_status.set(MigrationStatus::failed);
    m_progressMessage.set(ProgressMessage::failed(error.description()));
    // One of the migration's own errors is stored as its fixed, unlocalized text. An error from
    // elsewhere is not recognized by fromError, so its own description is stored.
    const auto ownError = MigrationError::fromError(error);
    defaults()->set(ownError ? ownError->plainDescription() : error.description(),
                    TaggerActionMigration::lastMigrationErrorKey);
    m_isMigrationInProgress.set(false);
    return MigrationResult::failure(MigrationError::migrationFailed(error));
}

void TaggerActionMigration::storeCompletion() {
    const auto settings = defaults();
    settings->set(true, TaggerActionMigration::migrationCompletedKey);
    settings->set(migrationVersion, TaggerActionMigration::migrationVersionKey);
    settings->set(m_statistics.get().rawValue(), TaggerActionMigration::migrationStatsKey);
    const DateArrayUserDefaultsKey history = DateArrayUserDefaultsKey::migrationHistory();
    // A missing or unreadable history counts as empty. Each run that reaches this point appends
    // one date, so a forced run that inserts more tags adds another entry.
    QList<QDateTime> dates = history.load().value_or(QList<QDateTime>());
    dates.append(QDateTime::currentDateTimeUtc());
    history.save(dates);
}

Task<QList<CompositeWorkflowRecord>> TaggerActionMigration::getWorkflowsWithTaggerActions() {
    // The reader scans the library once per change, off the main thread, keeping only tagged workflows.
    auto scan = ShortcutsDB::shared().taggerWorkflowRecords();
    const auto records = co_await outcomeOf(std::move(scan));
    // Whatever the reader reported is replaced by this single kind, so callers need to handle only
    // one error from the scan.
    if (records.isFailure()) {
        throw migrationException(MigrationError::Kind::shortcutsDBUnavailable);
    }
    co_return records.value();
}

// The set answers whether a record was seen, while the list keeps the order of first appearance,
// which a QSet does not preserve. Three tagger actions of which two give equal records yield a
// total of 3 and 2 unique records.
TaggerActionMigration::UniqueRecords
TaggerActionMigration::uniqueMigrationRecords(const QList<CompositeWorkflowRecord>& workflows) {
    UniqueRecords records;
    QSet<MigrationRecord> seen;
    for (const CompositeWorkflowRecord& workflow : workflows) {
        for (const WorkflowAction& action : workflow.workflowActions) {
            if (action.actionIdentifier == WorkflowAction::taggerActionIdentifier()) {
                ++records.total;
                const MigrationRecord record = migrationRecord(workflow, action.parameters);
                if (!seen.contains(record)) {
                    seen.insert(record);
                    records.unique.append(record);
                }
            }
        }
    }
    return records;
}

QList<TaggerActionMigration::MigrationRecord>
TaggerActionMigration::extractMigrationRecords(const QList<CompositeWorkflowRecord>& workflows) {
    const UniqueRecords records = uniqueMigrationRecords(workflows);
    QLOG_INFO(QStringLiteral("Extracted %1 total records, %2 unique records")
                  .arg(records.total)
                  .arg(records.unique.size()));
    return records.unique;
}

Task<QList<TaggerActionMigration::MigrationRecord>>
TaggerActionMigration::filterExistingRecords(QList<MigrationRecord> records) {
    const auto queue = QuilletDB::shared().dbQueue();
    if (!queue) {
        throw migrationException(MigrationError::Kind::quilletDBUnavailable);
    }
    // Named: GCC 12 destroys a closure built inside the co_await expression twice.
    auto keepNewRecords = [queue, records = std::move(records)] {
        // The closure owns the queue handle and the records, because it runs on a worker. All
        // records are tested within one read call, so their order is kept.
        return queue->read([&](DatabaseConnection& db) {
            QList<MigrationRecord> kept;
            for (const MigrationRecord& record : records) {
                if (countEqualRows(db, record.workflowID, record.targetBundleID, record.submenu) == 0) {
                    kept.append(record);
                }
            }
            return kept;
        });
    };
    co_return co_await Concurrency::runOnWorker(std::move(keepNewRecords));
}

QList<WorkflowTag> TaggerActionMigration::validateAndConvertRecords(const QList<MigrationRecord>& records) {
    QList<WorkflowTag> tags;
    for (const MigrationRecord& record : records) {
        // Holds the first rule the record breaks. The ID is tested before the key, so a record
        // with an empty ID and key 0 is reported as invalidWorkflowID. The lowest accepted key is
        // 1.
        std::optional<MigrationError> invalid;
        if (record.workflowID.isEmpty()) {
            invalid = MigrationError::Kind::invalidWorkflowID;
        } else if (record.workflowPK < 1) {
            invalid = MigrationError::Kind::invalidWorkflowPK;
        }
        if (invalid) {
            // The two-argument arg() fills both places in one pass, so a title that itself
            // contains "%2" is not altered by the second value.
            QLOG_WARNING(QStringLiteral("Invalid migration record for workflow %1: %2")
                             .arg(record.workflowTitle, invalid->caseName()));
            updateStatistics([&](TaggerActionMigrationStatistics& s) {
                s.errors.append(QStringLiteral("Invalid record for '%1': %2")
                                    .arg(record.workflowTitle, invalid->plainDescription()));
            });
            continue;
        }
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // An empty target becomes NULL, the form the duplicate test compares with. Records from
        // extractMigrationRecords are already normalized, but this method is public and accepts
        // records built elsewhere.
        const bool hasTarget = record.targetBundleID && !record.targetBundleID->isEmpty();
        tags.append(WorkflowTag{std::nullopt, record.workflowID, record.workflowPK,
                                hasTarget ? record.targetBundleID : std::nullopt,
                                record.submenu ? trimmedText(*record.submenu) : std::nullopt, now, now});
    }
    return tags;
}

Task<qint64> TaggerActionMigration::insertWorkflowTags(QList<WorkflowTag> tags) {
    const auto queue = QuilletDB::shared().dbQueue();
    if (!queue) {
        throw migrationException(MigrationError::Kind::quilletDBUnavailable);
    }
    // Named: GCC 12 destroys a closure built inside the co_await expression twice.
    auto insert = [queue, tags = std::move(tags)] {
        return queue->write([&](DatabaseConnection& db) { return insertMissingTags(db, tags); });
    };
    // The worker hands failures back as text and leaves the statistics alone, because those are
    // main-thread state. They are updated here, after the await.
    const InsertionOutcome outcome = co_await Concurrency::runOnWorker(std::move(insert));
    for (const QString& failure : outcome.failures) {
        QLOG_WARNING(failure);
        updateStatistics([&](TaggerActionMigrationStatistics& s) { s.errors.append(failure); });
    }
    co_return outcome.inserted;
}

void TaggerActionMigration::finalizeMigration() {
    // The tags are stored by now, so a queue that is no longer available only skips the
    // announcement and does not fail the run.
    if (QuilletDB::shared().dbQueue()) {
        announceTagChanges();
    }
    QLOG_INFO(QStringLiteral("Migration finalized successfully"));
}

void TaggerActionMigration::announceTagChanges() {
    QuilletDB& tagDatabase = QuilletDB::shared();
    // The flag is inverted, not set to true, so its value changes on each call. The change is the
    // signal, and neither value has a meaning of its own here.
    tagDatabase.setTaggedWorkflowsDidChange(!tagDatabase.taggedWorkflowsDidChange());
    if (const auto exportStore = DataExportStore::shared()) {
        exportStore->invalidateCache();
    }
}
