/*
 * Builds the tagger action's identifier from the bundle identifier once, at first use.
 */
#include "WorkflowAction.h"

#include "AppDetails.h"

const QString& WorkflowAction::taggerActionIdentifier() {
    static const QString identifier =
        AppDetails::bundleIdentifier() + QStringLiteral(".Kelto_Release_Tagger");
    return identifier;
}
