/*
 * Stores a replaced snapshot before emitting changed(), so listeners that read snapshot() in
 * response get the new one.
 */
#include "StaticMigrationStatusSource.h"

StaticMigrationStatusSource::StaticMigrationStatusSource(MigrationStatusSnapshot snapshot, QObject* parent)
    : MigrationStatusSource(parent)
    , m_snapshot(std::move(snapshot)) {}

void StaticMigrationStatusSource::setSnapshot(MigrationStatusSnapshot snapshot) {
    m_snapshot = std::move(snapshot);
    emit changed();
}
