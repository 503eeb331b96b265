#pragma once

#include <optional>

#include <QString>

#include "Intents/IntentEnumerations.h"

// One legacy Tagger configuration found in one workflow. Records are the same record when their
// workflow identifier, target and submenu are (absent equals absent); the other fields take no part.
struct TaggerActionMigrationRecord {
    QString workflowID;
    // The workflow's Z_PK in the Shortcuts database.
    qint64 workflowPK = 0;
    // Used in error texts.
    QString workflowTitle;
    // Lower-cased; absent for a global tag.
    std::optional<QString> targetBundleID;
    // Trimmed; absent for the top level.
    std::optional<QString> submenu;
    // app when a target is set, else general.
    TagType tagType = TagType::general;

    bool operator==(const TaggerActionMigrationRecord& other) const;
};

size_t qHash(const TaggerActionMigrationRecord& record, size_t seed = 0);
