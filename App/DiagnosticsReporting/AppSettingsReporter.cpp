/*
 * Builds the "Quillet App Settings" section from two sources: the launch-at-login row asks the
 * platform's login items, and the other rows read booleans from the standard user defaults.
 */
#include "AppSettingsReporter.h"

#include "DiagnosticsReporting/ReportValueFormats.h"
#include "Platform/LoginItems/AutostartLoginItems.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "UI/MenuBar/MenuBarSettings.h"
#include "WorkflowRunner/WorkflowRunners.h"

DiagnosticsSection AppSettingsReporter::report() const {
    const auto defaults = Platform::UserDefaults::standard();
    // The second argument is what the report shows while nothing is stored, so it must agree with
    // the default used where the setting takes effect. On an untouched installation "Show hints"
    // reads "true" and the AppleScript runner "false".
    const auto setting = [&defaults](const QString& key, bool defaultValue) {
        return reportBoolean(defaults->boolForKey(key, defaultValue));
    };
    return {
        QStringLiteral("Quillet App Settings"),
        {
            {QStringLiteral("Launch at login"), reportBoolean(Platform::AutostartLoginItems().isEnabled())},
            {QStringLiteral("Show empty app section in menu"),
             setting(MenuBarSettings::showEmptyAppSectionInMenuKey, true)},
            {QStringLiteral("Show empty general section in menu"),
             setting(MenuBarSettings::showEmptyGeneralSectionInMenuKey, true)},
            {QStringLiteral("Show hints"), setting(MenuBarSettings::showHintsKey, true)},
            {QStringLiteral("Show window on app launch"),
             setting(QStringLiteral("showWindowOnAppLaunch"), true)},
            {QStringLiteral("Use AppleScript Workflow Runner"),
             setting(WorkflowRunners::useAppleScriptWorkflowRunnerKey, false)},
        }};
}
