/*
 * Gives the migration's failures a localized text, a fixed text for storage and a case name for
 * the log, and converts them to and from the general Error type. toError() writes the kind as a
 * number under the class's own domain, and fromError() reads it back when domain and number fit. A
 * wrapped error does not survive that trip as an object, only as part of the description, which is
 * why migrationFailed is not restored.
 */
#include "TaggerActionMigrationError.h"

#include "Plinth/Localization/Localized.h"

TaggerActionMigrationError::TaggerActionMigrationError(Kind kind)
    : TaggerActionMigrationError(kind, std::nullopt) {}

// Private, so a wrapped error can be attached from outside only through migrationFailed(), which
// fixes the kind to match.
TaggerActionMigrationError::TaggerActionMigrationError(Kind kind, std::optional<Error> underlying)
    : m_kind(kind)
    , m_underlying(std::move(underlying)) {}

TaggerActionMigrationError TaggerActionMigrationError::migrationFailed(Error underlying) {
    return TaggerActionMigrationError(Kind::migrationFailed, std::move(underlying));
}

std::optional<TaggerActionMigrationError> TaggerActionMigrationError::fromError(const Error& error) {
    // Kind numbers its cases from 0, so migrationFailed is 0 and insertionFailed, the last, is 6.
    // Codes 1 to 6 are restored, while 0, 7 or a foreign domain give nullopt. A case added after
    // insertionFailed would be refused until this upper bound is moved.
    if (error.domain() != QLatin1String(errorDomain) || error.code() < 0 ||
        error.code() > static_cast<int>(Kind::insertionFailed) ||
        error.code() == static_cast<int>(Kind::migrationFailed)) {
        return std::nullopt;
    }
    return TaggerActionMigrationError(static_cast<Kind>(error.code()));
}

QString TaggerActionMigrationError::errorDescription() const {
    // The switch has no default, so compilers that check enum switches can point out a case that
    // was added but not handled. The empty return at the end covers values outside the enum.
    switch (m_kind) {
    case Kind::shortcutsDBUnavailable:
        return localized("migration.error.shortcutsDatabaseUnavailable",
                         "Shortcuts database is not available",
                         "Error of the legacy Tagger migration when the Shortcuts database cannot be read.");
    case Kind::quilletDBUnavailable:
        return localized("migration.error.quilletDatabaseUnavailable", "Quillet database is not available",
                         "Error of the legacy Tagger migration when Quillet's tag database cannot be opened. "
                         "Keep the product name 'Quillet' unchanged.");
    case Kind::migrationInProgress:
        return localized("migration.error.alreadyInProgress", "Migration is already in progress",
                         "Error of the legacy Tagger migration when it is started while it runs.");
    case Kind::invalidWorkflowID:
        return localized("migration.error.invalidWorkflowID", "Invalid workflow ID",
                         "Error of the legacy Tagger migration for a workflow without an identifier.");
    case Kind::invalidWorkflowPK:
        return localized(
            "migration.error.invalidWorkflowPrimaryKey", "Invalid workflow primary key",
            "Error of the legacy Tagger migration for a workflow with an unusable database key.");
    case Kind::insertionFailed:
        return localized(
            "migration.error.insertionFailed", "Some workflow tags could not be stored",
            "Error of the legacy Tagger migration when tags could not be written to the database.");
    case Kind::migrationFailed:
        // The placeholder is filled after the lookup, so a translation has to keep %1 or the cause
        // is lost from the text. Without a wrapped error the text ends after the colon.
        return localized("migration.error.failed", "Migration failed: %1",
                         "Error of the legacy Tagger migration; %1 is the description of the error that "
                         "stopped it.")
            .arg(m_underlying ? m_underlying->description() : QString());
    }
    return {};
}

QString TaggerActionMigrationError::plainDescription() const {
    // Repeats the English defaults of errorDescription(), so a changed wording has to be changed
    // in both. These texts go into user defaults and the statistics' error list, where they should
    // not vary with the interface language.
    switch (m_kind) {
    case Kind::shortcutsDBUnavailable:
        return QStringLiteral("Shortcuts database is not available");
    case Kind::quilletDBUnavailable:
        return QStringLiteral("Quillet database is not available");
    case Kind::migrationInProgress:
        return QStringLiteral("Migration is already in progress");
    case Kind::invalidWorkflowID:
        return QStringLiteral("Invalid workflow ID");
    case Kind::invalidWorkflowPK:
        return QStringLiteral("Invalid workflow primary key");
    case Kind::insertionFailed:
        return QStringLiteral("Some workflow tags could not be stored");
    case Kind::migrationFailed:
        return QStringLiteral("Migration failed: ") +
               (m_underlying ? m_underlying->description() : QString());
    }
    return {};
}

QString TaggerActionMigrationError::caseName() const {
    // The names are written out by hand, so renaming an enumerator does not change what the log
    // shows until its string is edited too.
    switch (m_kind) {
    case Kind::migrationFailed:
        return QStringLiteral("migrationFailed");
    case Kind::shortcutsDBUnavailable:
        return QStringLiteral("shortcutsDBUnavailable");
    case Kind::quilletDBUnavailable:
        return QStringLiteral("quilletDBUnavailable");
    case Kind::migrationInProgress:
        return QStringLiteral("migrationInProgress");
    case Kind::invalidWorkflowID:
        return QStringLiteral("invalidWorkflowID");
    case Kind::invalidWorkflowPK:
        return QStringLiteral("invalidWorkflowPK");
    case Kind::insertionFailed:
        return QStringLiteral("insertionFailed");
    }
    return {};
}

Error TaggerActionMigrationError::toError() const {
    // The code is the enumerator's position, so reordering Kind changes the numbers that
    // fromError() expects. The text is localized at the moment of conversion.
    return Error(QLatin1String(errorDomain), static_cast<int>(m_kind), errorDescription());
}
