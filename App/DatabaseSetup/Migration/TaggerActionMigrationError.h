#pragma once

#include <optional>

#include <QString>

#include "Plinth/CustomProtocols/Error.h"

// The errors of the legacy-Tagger migration. migrationFailed wraps the error that stopped a run.
class TaggerActionMigrationError {
public:
    enum class Kind {
        migrationFailed,
        shortcutsDBUnavailable,
        quilletDBUnavailable,
        migrationInProgress,
        invalidWorkflowID,
        invalidWorkflowPK,
        // Some tags could not be stored: the run ends as failed, not as completed.
        insertionFailed,
    };

    static constexpr const char* errorDomain = "TaggerActionMigrationError";

    // Any kind but migrationFailed, which needs migrationFailed(error).
    TaggerActionMigrationError(Kind kind);
    static TaggerActionMigrationError migrationFailed(Error underlying);
    // The error again from an Error made by toError(), for the kinds that carry nothing.
    static std::optional<TaggerActionMigrationError> fromError(const Error& error);

    Kind kind() const { return m_kind; }
    const std::optional<Error>& underlying() const { return m_underlying; }

    // The localized text.
    QString errorDescription() const;
    // The same default text, not localized (around a wrapped error's localized description).
    QString plainDescription() const;
    // The case's name, as the log shows it ("invalidWorkflowPK").
    QString caseName() const;
    Error toError() const;

    bool operator==(const TaggerActionMigrationError& other) const = default;

private:
    TaggerActionMigrationError(Kind kind, std::optional<Error> underlying);

    Kind m_kind;
    std::optional<Error> m_underlying;
};
