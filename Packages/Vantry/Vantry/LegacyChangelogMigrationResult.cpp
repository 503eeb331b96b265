/*
 * Wraps each outcome of the migration in the variant: the factories return a bare case struct,
 * which the non-explicit constructors convert. Because kind() casts the variant's index, its
 * alternatives must keep the order of Kind.
 */
#include "LegacyChangelogMigrationResult.h"

#include <utility>

LegacyChangelogMigrationResult::LegacyChangelogMigrationResult(Migrated value)
    : m_value(std::move(value)) {}

LegacyChangelogMigrationResult::LegacyChangelogMigrationResult(NothingToMigrate value)
    : m_value(value) {}

LegacyChangelogMigrationResult::LegacyChangelogMigrationResult(AlreadyMigrated value)
    : m_value(value) {}

LegacyChangelogMigrationResult LegacyChangelogMigrationResult::migrated(QString checksum) {
    return Migrated{std::move(checksum)};
}

LegacyChangelogMigrationResult LegacyChangelogMigrationResult::nothingToMigrate() {
    return NothingToMigrate{};
}

LegacyChangelogMigrationResult LegacyChangelogMigrationResult::alreadyMigrated() {
    return AlreadyMigrated{};
}
