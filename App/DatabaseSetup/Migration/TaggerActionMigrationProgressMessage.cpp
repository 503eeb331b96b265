/*
 * Holds the migration's progress as a kind plus an optional failure text, and turns it into
 * display text on demand. Every message passes through the private two-argument constructor: the
 * public one supplies an empty text, while failed() supplies the error's text together with
 * Kind::failed. Since only the kind and the raw text are kept, messages compare by meaning and the
 * wording is looked up again on each localizedText() call.
 */
#include "TaggerActionMigrationProgressMessage.h"

#include "Plinth/Localization/Localized.h"

TaggerActionMigrationProgressMessage::TaggerActionMigrationProgressMessage(Kind kind)
    : TaggerActionMigrationProgressMessage(kind, QString()) {}

TaggerActionMigrationProgressMessage::TaggerActionMigrationProgressMessage(Kind kind, QString failureText)
    : m_kind(kind)
    , m_failureText(std::move(failureText)) {}

TaggerActionMigrationProgressMessage TaggerActionMigrationProgressMessage::failed(QString text) {
    return TaggerActionMigrationProgressMessage(Kind::failed, std::move(text));
}

// The switch has no default, so a compiler that checks enum switches can point out a kind added
// without a text here. Each kind has its own key, and the English text passed beside it is what
// the tests expect to see.
QString TaggerActionMigrationProgressMessage::localizedText() const {
    switch (m_kind) {
    case Kind::findingWorkflows:
        return localized("migration.progress.findingWorkflows", "Finding workflows with tagger actions...",
                         "Progress of the legacy Tagger migration while it looks for workflows holding the "
                         "Tagger action.");
    case Kind::noWorkflowsFound:
        return localized("migration.progress.noWorkflowsFound", "No tagged workflows found",
                         "Progress of the legacy Tagger migration when no workflow holds the Tagger action.");
    case Kind::extractingConfigurations:
        return localized(
            "migration.progress.extractingConfigurations", "Extracting Tagger configurations...",
            "Progress of the legacy Tagger migration while it reads the Tagger actions' settings.");
    case Kind::filteringExistingRecords:
        return localized("migration.progress.filteringExistingRecords", "Filtering existing records...",
                         "Progress of the legacy Tagger migration while it skips tags that already exist.");
    case Kind::alreadyMigrated:
        return localized("migration.progress.alreadyMigrated", "All records already migrated",
                         "Progress of the legacy Tagger migration when every tag already exists.");
    case Kind::validatingData:
        return localized("migration.progress.validatingData", "Validating migration data...",
                         "Progress of the legacy Tagger migration while it checks the found tags.");
    case Kind::insertingRecords:
        return localized("migration.progress.insertingRecords", "Inserting records into database...",
                         "Progress of the legacy Tagger migration while it stores the tags.");
    case Kind::finalizing:
        return localized("migration.progress.finalizing", "Finalizing migration...",
                         "Progress of the legacy Tagger migration in its last step.");
    case Kind::completed:
        return localized("migration.progress.completed", "Migration completed successfully",
                         "Progress of the legacy Tagger migration once it has finished.");
    // The text is filled in after the lookup, so a translation must keep %1 or the reason is lost.
    // With the text "Some workflow tags could not be stored" the result is "Migration failed: Some
    // workflow tags could not be stored".
    case Kind::failed:
        return localized("migration.progress.failed", "Migration failed: %1",
                         "Progress of the legacy Tagger migration after an error; %1 is the error's "
                         "description.")
            .arg(m_failureText);
    }
    // Reached only by a value outside the enumerators; it gives an empty string.
    return {};
}
