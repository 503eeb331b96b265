/*
 * Stands in for the real changelog stores with plain members that a test sets beforehand and reads
 * afterwards. Each call is logged first, then waits out its delay if it has one, and only then
 * fails or answers, so a call that fails still leaves its entry in the list.
 */
#include "ChangelogStoreFakes.h"

#include "Concurrency/Sleep.h"
#include "Plinth/CustomProtocols/ErrorException.h"

Concurrency::Task<std::optional<QString>> InMemoryChangelogStore::acknowledgedChecksum() {
    calls.append(QStringLiteral("read"));
    // What was stored when the read began: a write meanwhile does not change the answer.
    const std::optional<QString> stored = checksum;
    if (readDelay > 0) {
        co_await Concurrency::sleep(readDelay);
    }
    if (failsReading) {
        throw ErrorException(failure());
    }
    co_return stored;
}

Concurrency::Task<void> InMemoryChangelogStore::saveAcknowledgedChecksum(QString newChecksum) {
    calls.append(QStringLiteral("save ") + newChecksum);
    if (saveDelay > 0) {
        co_await Concurrency::sleep(saveDelay);
    }
    // The flag is read after the wait and before the assignment below, so a failed save leaves the
    // earlier checksum in place.
    if (failsSaving) {
        throw ErrorException(failure());
    }
    checksum = newChecksum;
}

Error InMemoryChangelogStore::failure() {
    return Error(QStringLiteral("TestStoreError"), 1, QStringLiteral("The disk is full."));
}

Concurrency::Task<std::optional<QString>> InMemoryLegacyChangelogSource::value(QString key) {
    calls.append(QStringLiteral("value ") + key);
    const auto found = values.constFind(key);
    // Presence of the key decides, not its text: a key stored with an empty text still gives a
    // filled optional.
    co_return found == values.constEnd() ? std::nullopt : std::make_optional(*found);
}

Concurrency::Task<void> InMemoryLegacyChangelogSource::removeValues(QStringList keys) {
    calls.append(QStringLiteral("remove ") + keys.join(u','));
    for (const QString& key : keys) {
        values.remove(key);
    }
    co_return;
}
