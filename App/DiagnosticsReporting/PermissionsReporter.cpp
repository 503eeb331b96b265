/*
 * Builds the "Quillet Permissions" section from the current answers of four shared objects.
 * Nothing is kept between calls, so a report made after a grant shows the new state.
 */
#include "PermissionsReporter.h"

#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "DiagnosticsReporting/ReportValueFormats.h"
#include "ShortcutsEditorUI/Inspector/ShortcutsInspectorState.h"
#include "State/AppState.h"
#include "WorkflowRunner/Permissions/AutomationPermissions.h"

DiagnosticsSection PermissionsReporter::report() const {
    // The first row is AppState's own summary, not a result computed from the rows below. The
    // inspector row writes the status's own description instead of "true" or "false".
    return {QStringLiteral("Quillet Permissions"),
            {
                {QStringLiteral("All permissions granted"),
                 reportBoolean(AppState::shared().allPermissionsGranted())},
                {QStringLiteral("Is automation permissions granted"),
                 reportBoolean(AutomationPermissions::shared().isGranted())},
                {QStringLiteral("Is Shortcuts folder access granted"),
                 reportBoolean(ShortcutsFolderAccess::shared().isGranted())},
                {QStringLiteral("Shortcuts Inspector status"),
                 ShortcutsInspectorState::shared().status().description()},
            }};
}
