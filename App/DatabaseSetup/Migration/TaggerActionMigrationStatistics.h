#pragma once

#include <optional>

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

// The counters, errors and times of one legacy-Tagger migration run. Its JSON form is one object keyed by
// the field names, dates as seconds since 2001-01-01 00:00:00 UTC; it is what "migrationStats" stores.
struct TaggerActionMigrationStatistics {
    // Workflows holding at least one legacy Tagger action.
    qint64 totalWorkflowsFound = 0;
    // Distinct Tagger configurations found in them.
    qint64 totalTagsFound = 0;
    qint64 validRecords = 0;
    qint64 invalidRecords = 0;
    // Tags inserted without an error.
    qint64 successfullyMigrated = 0;
    // Tags whose insertion failed.
    qint64 failed = 0;
    // Texts of invalid records and failed insertions, in the order they arose.
    QStringList errors;
    QDateTime startTime;
    // Only present when read back from a stored value that holds it.
    std::optional<QDateTime> endTime;

    // All counters 0, no errors, started now.
    static TaggerActionMigrationStatistics fresh();

    // endTime is written only when present.
    QJsonObject toJson() const;
    // Lenient reading: a missing or null field takes its fresh value (startTime: now); a field present with
    // a value of the wrong type makes the whole value unreadable.
    static std::optional<TaggerActionMigrationStatistics> fromJson(const QJsonValue& json);

    // The JSON text with sorted keys and no extra white space, or "" when it cannot be written.
    QString rawValue() const;
    // None for text that is no readable statistics.
    static std::optional<TaggerActionMigrationStatistics> fromRawValue(const QString& text);

    // A readable listing of the fields, for the log.
    QString description() const;

    bool operator==(const TaggerActionMigrationStatistics& other) const = default;
};
