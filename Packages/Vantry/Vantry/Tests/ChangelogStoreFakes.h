#pragma once

#include <optional>

#include <QMap>
#include <QString>
#include <QStringList>

#include "Plinth/CustomProtocols/Error.h"
#include "Vantry/Vantry/ChangelogStore.h"
#include "Vantry/Vantry/LegacyChangelogSource.h"

// A read marker in memory that records its calls and can wait (on the test clock) or fail.
class InMemoryChangelogStore : public ChangelogStore {
public:
    Concurrency::Task<std::optional<QString>> acknowledgedChecksum() override;
    Concurrency::Task<void> saveAcknowledgedChecksum(QString checksum) override;

    static Error failure();

    std::optional<QString> checksum;
    double readDelay = 0;
    double saveDelay = 0;
    bool failsReading = false;
    bool failsSaving = false;
    // "read", "save <checksum>" in call order.
    QStringList calls;
};

// Legacy markers in memory, recording every call.
class InMemoryLegacyChangelogSource : public LegacyChangelogSource {
public:
    Concurrency::Task<std::optional<QString>> value(QString key) override;
    Concurrency::Task<void> removeValues(QStringList keys) override;

    QMap<QString, QString> values;
    // "value <key>", "remove <key>,<key>" in call order.
    QStringList calls;
};
