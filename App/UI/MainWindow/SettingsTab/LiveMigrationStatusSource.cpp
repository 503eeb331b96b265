/*
 * Puts the shared migration behind the source interface. Its four change signals become the one
 * changed(), after which a listener takes a new snapshot(); rerun() starts the work and returns
 * without waiting for it.
 */
#include "LiveMigrationStatusSource.h"

#include "Concurrency/MainThread.h"
#include "DatabaseSetup/Migration/TaggerActionMigration.h"

LiveMigrationStatusSource::LiveMigrationStatusSource(QObject* parent)
    : MigrationStatusSource(parent) {
    TaggerActionMigration& migration = TaggerActionMigration::shared();
    connect(&migration, &TaggerActionMigration::statusChanged, this, &MigrationStatusSource::changed);
    connect(&migration, &TaggerActionMigration::progressChanged, this, &MigrationStatusSource::changed);
    connect(&migration, &TaggerActionMigration::progressMessageChanged, this,
            &MigrationStatusSource::changed);
    connect(&migration, &TaggerActionMigration::statisticsChanged, this, &MigrationStatusSource::changed);
}

MigrationStatusSnapshot LiveMigrationStatusSource::snapshot() const {
    // The values fill the snapshot by position, so their order must follow its members.
    const TaggerActionMigration& migration = TaggerActionMigration::shared();
    return {migration.status(), migration.progress(), migration.progressMessage(), migration.statistics()};
}

// The lambda captures nothing and reaches the migration through shared(), so a suspended run does
// not depend on this object still existing.
void LiveMigrationStatusSource::rerun() {
    // The result shows through the migration's state; the task runs on with the shared migration.
    Concurrency::mainThreadTask(
        []() -> Concurrency::Task<void> { co_await TaggerActionMigration::shared().performMigration(true); });
}
