#pragma once

#include <memory>

#include <QString>

#include "Concurrency/Task.h"
#include "Vantry/Vantry/ChangelogStore.h"
#include "Vantry/Vantry/LegacyChangelogMigrationResult.h"
#include "Vantry/Vantry/LegacyChangelogSource.h"

// Moves a read marker that older releases left under a legacy key into the store, once.
class LegacyChangelogMigration {
public:
    LegacyChangelogMigration() = delete;

    static QString primaryLegacyKey();
    static QString secondaryLegacyKey();

    // A store holding a marker ends it at once. Otherwise the first legacy key holding a text (an empty
    // one too) is saved, then both legacy keys are removed, except the one where the store itself keeps
    // the marker. The save comes first, so a failed save leaves the legacy keys as they were. Errors of
    // the store and the source are passed on unchanged and end the run.
    static Concurrency::Task<LegacyChangelogMigrationResult>
    run(std::shared_ptr<ChangelogStore> store, std::shared_ptr<LegacyChangelogSource> source);
};
