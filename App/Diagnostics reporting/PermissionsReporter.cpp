/*
 * Builds the "Quillet Permissions" section by asking three shared objects for their answers on
 * each call and writing them as "true" or "false".
 */
#include "PermissionsReporter.h"

#include "AppState.h"
#include "AutomationPermissions.h"
#include "ReportValueFormats.h"
#include "ShortcutsFolderAccess.h"

// The summary row is AppState's own answer and is not worked out from the two rows below it.
DiagnosticsSection PermissionsReporter::report() const {
    return {QStringLiteral("Quillet Permissions"),
            {
                {QStringLiteral("All permissions granted"),
                 reportBoolean(AppState::shared().allPermissionsGranted())},
                {QStringLiteral("Is automation permissions granted"),
                 reportBoolean(AutomationPermissions::shared().isGranted())},
                {QStringLiteral("Is Shortcuts folder access granted"),
                 reportBoolean(ShortcutsFolderAccess::shared().isGranted())},
            }};
}
