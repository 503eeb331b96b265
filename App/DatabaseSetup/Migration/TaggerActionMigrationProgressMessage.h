#pragma once

#include <QString>

// What the legacy-Tagger migration is doing, as the settings page shows it. A failure carries the
// error's text.
class TaggerActionMigrationProgressMessage {
public:
    enum class Kind {
        failed,
        findingWorkflows,
        noWorkflowsFound,
        extractingConfigurations,
        filteringExistingRecords,
        alreadyMigrated,
        validatingData,
        insertingRecords,
        finalizing,
        completed,
    };

    // Any kind but failed, which needs failed(text).
    TaggerActionMigrationProgressMessage(Kind kind);
    static TaggerActionMigrationProgressMessage failed(QString text);

    Kind kind() const { return m_kind; }
    // The failure's text; empty for the other kinds.
    const QString& failureText() const { return m_failureText; }
    QString localizedText() const;

    bool operator==(const TaggerActionMigrationProgressMessage& other) const = default;

private:
    TaggerActionMigrationProgressMessage(Kind kind, QString failureText);

    Kind m_kind;
    QString m_failureText;
};
