/*
 * Brings old settings up to date in the standard store, guarded by a version marker. The runner
 * step moves an inverted switch to its new key, and the link format step rewrites its value in
 * place. The marker is stored after both, so a run that stops early is repeated at the next call.
 */
#include "UserDefaultsMigration.h"

#include "Platform/UserDefaults/UserDefaults.h"
#include "Plinth/Diagnosing/Log.h"
#include "WorkflowRunner/WorkflowRunners.h"

QUILLET_LOG_COMPONENT("UserDefaultsMigration")

namespace {

const QString oldRunnerKey = QStringLiteral("experimentalRunWorkflowViaCLI");
const QString linkFormatKey = QStringLiteral("runWorkflowLinkFormat");

QString booleanText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

void UserDefaultsMigration::performMigrationsIfNeeded() {
    const auto defaults = Platform::UserDefaults::standard();
    // Only an equal marker skips the work; a missing one or any other text runs both steps.
    if (defaults->stringForKey(migrationKey) == migrationVersion) {
        QLOG_INFO(QStringLiteral("User defaults migrations already completed for version %1")
                      .arg(migrationVersion));
        return;
    }
    QLOG_INFO(QStringLiteral("Starting user defaults migrations"));
    migrateWorkflowRunnerSetting();
    migrateRunWorkflowLinkFormat(*defaults);
    defaults->set(migrationVersion, migrationKey);
    QLOG_INFO(QStringLiteral("User defaults migrations completed for version %1").arg(migrationVersion));
}

void UserDefaultsMigration::migrateWorkflowRunnerSetting() {
    const auto defaults = Platform::UserDefaults::standard();
    // Presence is tested first because a missing key reads as false, which would be inverted and
    // stored as true.
    if (!defaults->objectForKey(oldRunnerKey)) {
        QLOG_INFO(QStringLiteral("No migration needed: old key '%1' does not exist").arg(oldRunnerKey));
        return;
    }
    const bool runsViaCommandLine = defaults->boolForKey(oldRunnerKey);
    const bool usesAppleScript = !runsViaCommandLine;
    // Observers of the shared setting see the new value at once.
    defaults->set(usesAppleScript, WorkflowRunners::useAppleScriptWorkflowRunnerKey);
    defaults->removeObjectForKey(oldRunnerKey);
    QLOG_INFO(QStringLiteral("Migrated workflow runner setting: '%1' (%2) -> '%3' (%4)")
                  .arg(oldRunnerKey, booleanText(runsViaCommandLine),
                       WorkflowRunners::useAppleScriptWorkflowRunnerKey, booleanText(usesAppleScript)));
}

void UserDefaultsMigration::migrateRunWorkflowLinkFormat(Platform::UserDefaults& defaults) {
    const auto stored = defaults.stringForKey(linkFormatKey);
    if (!stored) {
        return;
    }
    const QString& text = *stored;
    // The length check keeps a lone quote, which both starts and ends the text. One pair goes per
    // run, so the marker also protects inner quotes from a later run.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"'))) {
        defaults.set(text.mid(1, text.size() - 2), linkFormatKey);
    }
}
