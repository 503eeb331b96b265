/*
 * Builds the error from the enumerator's number and one fixed message, which follows the switch.
 */
#include "ChangelogDocumentError.h"

Error makeError(ChangelogDocumentError error) {
    switch (error) {
    case ChangelogDocumentError::invalidUTF8:
        break;
    }
    return Error(QStringLiteral("ChangelogDocumentError"), static_cast<int>(error),
                 QStringLiteral("The release notes are not valid UTF-8 text."));
}
