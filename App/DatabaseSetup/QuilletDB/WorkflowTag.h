#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

#include "Database/DatabaseConnection.h"

class InstalledAppNames;

// One row of the tag table "workflow_tags": a workflow shown in the menu for one application, or for all
// of them (global), optionally inside a submenu.
struct WorkflowTag {
    static constexpr const char* tableName = "workflow_tags";

    // The table's column names.
    struct Columns {
        static constexpr const char* id = "id";
        static constexpr const char* workflowID = "workflow_id";
        static constexpr const char* workflowPK = "workflow_pk";
        static constexpr const char* targetBundleID = "target_bundle_id";
        static constexpr const char* submenu = "submenu";
        static constexpr const char* createdAt = "created_at";
        static constexpr const char* updatedAt = "updated_at";
    };

    // None for a tag not stored yet; SQLite then assigns the next id.
    std::optional<qint64> id;
    QString workflowID;
    // The workflow's Z_PK in the Shortcuts database.
    qint64 workflowPK = 0;
    // Lower-cased bundle identifier of the target application; none (or empty) for a global tag.
    std::optional<QString> targetBundleID;
    // None for the top level.
    std::optional<QString> submenu;
    QDateTime createdAt;
    QDateTime updatedAt;

    // Reads a row holding all seven columns; throws RowDecodingError for NULL or mistyped required values.
    static WorkflowTag fromRow(const DatabaseRow& row);
    // The seven column values, in the order of Columns.
    DatabaseArguments databaseValues() const;

    // True when there is no target or the target is the empty text (not trimmed).
    bool isGlobal() const;
    // "<workflowID>:<target or "global">:<submenu or "">", how the tag editor tells tags apart.
    QString compositeKey() const;
    // The installed target application's name; "Global (All Apps)" when the target is blank or no installed
    // application has that identifier.
    QString targetAppName() const;
    // The same from names listed once, for naming many tags.
    QString targetAppName(const InstalledAppNames& names) const;

    bool operator==(const WorkflowTag& other) const = default;
};

size_t qHash(const WorkflowTag& tag, size_t seed = 0);
