#pragma once

#include <optional>

#include <QList>
#include <QString>

// The state of the legacy-Tagger migration. Each case has a text raw value and a localized label.
enum class TaggerActionMigrationStatus { notStarted, inProgress, completed, failed };

QList<TaggerActionMigrationStatus> allTaggerActionMigrationStatuses();
QString rawValue(TaggerActionMigrationStatus status);
// No status for a text that is none of the raw values (compared exactly).
std::optional<TaggerActionMigrationStatus> taggerActionMigrationStatusFromRawValue(const QString& text);
QString localizedLabel(TaggerActionMigrationStatus status);
