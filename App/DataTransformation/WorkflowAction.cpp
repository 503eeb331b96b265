/*
 * Joins the bundle identifier and a fixed suffix on the first call.
 */
#include "WorkflowAction.h"

#include "Plinth/AppDetails/AppDetails.h"

const QString& WorkflowAction::taggerActionIdentifier() {
    static const QString identifier =
        AppDetails::bundleIdentifier() + QStringLiteral(".Kelto_Release_Tagger");
    return identifier;
}
