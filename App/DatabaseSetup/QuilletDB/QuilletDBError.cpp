/*
 * Gives each tag-database error a translated sentence for the user and packs it into the general
 * Error that the rest of the program passes around. toError() asks localizedDescription() for the
 * text and adds a domain and a numeric code. QuilletDB.cpp throws the result inside an
 * ErrorException. No state is kept, so the text is looked up afresh at each call.
 */
#include "QuilletDBError.h"

#include "Plinth/Localization/Localized.h"

// The switch has no default branch, so a compiler that checks enum switches can point out a newly
// added enumerator without a text. Each call passes a key, the English sentence and a note for
// translators.
QString localizedDescription(QuilletDBError error) {
    switch (error) {
    case QuilletDBError::unableToCreateDatabase:
        return localized(
            "error.quilletDatabase.createFailed", "Quillet couldn't create its database.",
            "Error description shown when Quillet cannot create its private workflow-tag database. "
            "Keep the product name 'Quillet' unchanged.");
    case QuilletDBError::unableToAttachShortcutsDB:
        return localized(
            "error.quilletDatabase.shortcutsAttachFailed", "Quillet couldn't attach the Shortcuts database.",
            "Error description shown when the Quillet database cannot attach Apple's Shortcuts "
            "database for a combined query. Keep 'Quillet' unchanged and use the target locale's "
            "Shortcuts app name from L10N.md.");
    case QuilletDBError::migrationFailed:
        return localized(
            "error.quilletDatabase.migrationFailed", "Quillet couldn't migrate its database.",
            "Error description shown when an internal schema migration of the Quillet workflow-tag "
            "database fails. Keep the product name 'Quillet' unchanged.");
    case QuilletDBError::queryFailed:
        return localized(
            "error.quilletDatabase.queryFailed", "Quillet couldn't query its database.",
            "Error description shown when a query against the Quillet workflow-tag database fails. "
            "Keep the product name 'Quillet' unchanged.");
    case QuilletDBError::invalidData:
        return localized(
            "error.quilletDatabase.invalidData", "Quillet encountered invalid database data.",
            "Error description shown when Quillet reads malformed or otherwise invalid data from its "
            "workflow-tag database. Keep the product name 'Quillet' unchanged.");
    case QuilletDBError::connectionFailed:
        return localized("error.quilletDatabase.connectionFailed",
                         "Quillet couldn't connect to its database.",
                         "Error description shown when Quillet cannot establish a connection to its private "
                         "workflow-tag database. Keep the product name 'Quillet' unchanged.");
    case QuilletDBError::readOnly:
        return localized("error.quilletDatabase.readOnly",
                         "Tags can't be changed right now: Quillet can't write to its tag database.",
                         "Shown in the Quillet menu below the tagged workflows, and in the floating "
                         "Shortcuts-editor panel when a tag is added or removed, while Quillet's own "
                         "workflow-tag database can be read but not written (its file or folder is "
                         "read-only). The tags are still shown and used. Keep the product name 'Quillet' "
                         "unchanged.");
    }
    // Reached only by a value that is none of the enumerators, such as a cast integer; the
    // description is then empty.
    return {};
}

// The code is the enumerator's position, counted from 0: connectionFailed gives 5 and readOnly
// gives 6. Inserting or reordering enumerators therefore changes the codes of those after them.
Error toError(QuilletDBError error) {
    return Error(QStringLiteral("QuilletDBError"), static_cast<int>(error), localizedDescription(error));
}
