/*
 * Supplies a callable that ignores its event, so record is never empty here.
 */
#include "AccessDiagnostics.h"

AccessDiagnostics AccessDiagnostics::disabled() {
    return AccessDiagnostics{[](const AccessDiagnosticEvent&) {}};
}
