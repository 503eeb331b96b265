/*
 * Compares and hashes records by workflow identifier, target and submenu, so equal records share a
 * hash.
 */
#include "TaggerActionMigrationRecord.h"

#include <QHash>

namespace {

// The flag hashed with the value keeps an absent value apart from an empty string, which equality
// also tells apart.
size_t hashOptional(const std::optional<QString>& value, size_t seed) {
    return value ? qHashMulti(seed, true, *value) : qHash(false, seed);
}

} // namespace

bool TaggerActionMigrationRecord::operator==(const TaggerActionMigrationRecord& other) const {
    return workflowID == other.workflowID && targetBundleID == other.targetBundleID &&
           submenu == other.submenu;
}

size_t qHash(const TaggerActionMigrationRecord& record, size_t seed) {
    return qHashMulti(seed, record.workflowID, hashOptional(record.targetBundleID, seed),
                      hashOptional(record.submenu, seed));
}
