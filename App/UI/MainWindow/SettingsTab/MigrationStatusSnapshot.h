#pragma once

#include <optional>

#include "DatabaseSetup/Migration/TaggerActionMigrationProgressMessage.h"
#include "DatabaseSetup/Migration/TaggerActionMigrationStatistics.h"
#include "DatabaseSetup/Migration/TaggerActionMigrationStatus.h"

// What the migration card shows of the legacy-Tagger migration at one moment.
struct MigrationStatusSnapshot {
    TaggerActionMigrationStatus status = TaggerActionMigrationStatus::notStarted;
    // 0 to 1.
    double progress = 0.0;
    std::optional<TaggerActionMigrationProgressMessage> progressMessage;
    TaggerActionMigrationStatistics statistics;

    bool operator==(const MigrationStatusSnapshot& other) const = default;
};
