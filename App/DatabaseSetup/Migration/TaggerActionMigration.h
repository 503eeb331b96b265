#pragma once

#include <optional>

#include <QList>
#include <QObject>

#include "Concurrency/ObservedProperty.h"
#include "Concurrency/Task.h"
#include "DataTransformation/CompositeWorkflowRecord.h"
#include "DatabaseSetup/Migration/TaggerActionMigrationError.h"
#include "DatabaseSetup/Migration/TaggerActionMigrationProgressMessage.h"
#include "DatabaseSetup/Migration/TaggerActionMigrationRecord.h"
#include "DatabaseSetup/Migration/TaggerActionMigrationStatistics.h"
#include "DatabaseSetup/Migration/TaggerActionMigrationStatus.h"
#include "DatabaseSetup/QuilletDB/WorkflowTag.h"
#include "Plinth/CustomProtocols/Result.h"

// Turns the legacy Tagger actions that older releases placed inside workflows into rows of the tag
// database, once: a completed run is remembered in user defaults ("migrationCompleted", "migrationVersion",
// "migrationStats", "migrationHistory"). The actions stay in the workflows; the Shortcuts database is only
// read. Progress, counters and errors are observable for the settings page. Main thread only.
class TaggerActionMigration : public QObject {
    Q_OBJECT
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool isMigrationInProgress READ isMigrationInProgress NOTIFY isMigrationInProgressChanged)

public:
    // Where the migration keeps its state in the standard user defaults.
    static inline const QString migrationCompletedKey = QStringLiteral("migrationCompleted");
    static inline const QString migrationVersionKey = QStringLiteral("migrationVersion");
    static inline const QString migrationStatsKey = QStringLiteral("migrationStats");
    static inline const QString lastMigrationAttemptKey = QStringLiteral("lastMigrationAttempt");
    static inline const QString lastMigrationErrorKey = QStringLiteral("lastMigrationError");

    using MigrationStatus = TaggerActionMigrationStatus;
    using ProgressMessage = TaggerActionMigrationProgressMessage;
    using MigrationRecord = TaggerActionMigrationRecord;
    using MigrationError = TaggerActionMigrationError;
    using MigrationResult = Result<TaggerActionMigrationStatistics, MigrationError>;

    // Created on first request from the stored settings, then kept for the process.
    static TaggerActionMigration& shared();
    // Drops the shared instance, ending a run under way; the next request creates a fresh one.
    static void resetSharedForTesting();

    ~TaggerActionMigration() override;

    // 0 to 1.
    double progress() const { return m_progress.get(); }
    MigrationStatus status() const { return m_status.get(); }
    // Every assignment, and every change of a field, is told.
    const TaggerActionMigrationStatistics& statistics() const { return m_statistics.get(); }
    const std::optional<ProgressMessage>& progressMessage() const { return m_progressMessage.get(); }
    bool isMigrationInProgress() const { return m_isMigrationInProgress.get(); }

    // True only when no completed migration is stored, some workflow holds a legacy Tagger action and none
    // of those workflows has a tag yet. Every failure answers false.
    Concurrency::Task<bool> isMigrationNeeded();
    // Runs the migration (force skips the needed-check). A call while another has not returned fails at
    // once with migrationInProgress. Never throws.
    Concurrency::Task<MigrationResult> performMigration(bool force);
    // Status and statistics from the stored settings.
    void initializeFromPersistedState();

    // The stages of a run, in order. The throwing ones throw ErrorException.
    // Every workflow holding a legacy Tagger action, most recently modified first.
    Concurrency::Task<QList<CompositeWorkflowRecord>> getWorkflowsWithTaggerActions();
    // One record per Tagger action, duplicates removed.
    QList<MigrationRecord> extractMigrationRecords(const QList<CompositeWorkflowRecord>& workflows);
    // The records that have no equal row in the tag database yet.
    Concurrency::Task<QList<MigrationRecord>> filterExistingRecords(QList<MigrationRecord> records);
    // The valid records as tags; invalid ones are logged and added to the statistics' errors.
    QList<WorkflowTag> validateAndConvertRecords(const QList<MigrationRecord>& records);
    // Inserts the tags in one transaction, skipping those already stored; answers how many were inserted
    // or skipped without an error. Failed insertions are logged and added to the statistics' errors.
    Concurrency::Task<qint64> insertWorkflowTags(QList<WorkflowTag> tags);
    // Tells the tag database's observers and the export that tags changed.
    void finalizeMigration();

signals:
    void progressChanged();
    void statusChanged();
    void statisticsChanged();
    void progressMessageChanged();
    void isMigrationInProgressChanged();

private:
    TaggerActionMigration();

    struct UniqueRecords {
        qsizetype total = 0;
        QList<MigrationRecord> unique;
    };
    // The records of every Tagger action, and those left once duplicates are removed.
    static UniqueRecords uniqueMigrationRecords(const QList<CompositeWorkflowRecord>& workflows);

    Concurrency::Task<MigrationResult> runMigration(bool force);
    Concurrency::Task<MigrationResult> runStages();
    Concurrency::Task<bool> checkMigrationNeeded();
    MigrationResult endAsCompleted(ProgressMessage message);
    MigrationResult endAsFailed(const Error& error);
    void storeCompletion();
    // Flips the tag database's change flag and empties the export cache.
    void announceTagChanges();
    template <class Change>
    void updateStatistics(Change change);

    Concurrency::ObservedProperty<double> m_progress{this, &TaggerActionMigration::progressChanged, 0.0};
    Concurrency::ObservedProperty<MigrationStatus> m_status{this, &TaggerActionMigration::statusChanged,
                                                            MigrationStatus::notStarted};
    Concurrency::ObservedProperty<TaggerActionMigrationStatistics, Concurrency::Notify::OnEveryAssignment>
        m_statistics{this, &TaggerActionMigration::statisticsChanged,
                     TaggerActionMigrationStatistics::fresh()};
    Concurrency::ObservedProperty<std::optional<ProgressMessage>> m_progressMessage{
        this, &TaggerActionMigration::progressMessageChanged};
    Concurrency::ObservedProperty<bool> m_isMigrationInProgress{
        this, &TaggerActionMigration::isMigrationInProgressChanged, false};
    // Held from a call's first test until it returns, including a non-forced call's needed-check.
    bool m_runGuard = false;
};
