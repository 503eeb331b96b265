#pragma once

#include <QString>

namespace Platform {
class UserDefaults;
}

// Carries settings written by earlier releases over to their current names and forms, once per
// settings version: the launch that first sees a different version marker migrates and stores the
// marker; later launches only log that there is nothing to do. Main thread; never fails.
class UserDefaultsMigration {
public:
    // The settings version this release migrates to, and the key that records the version last migrated.
    static inline const QString migrationVersion = QStringLiteral("1.1");
    static inline const QString migrationKey = QStringLiteral("userDefaultsMigrationVersion");

    void performMigrationsIfNeeded();

private:
    // The runner switch "experimentalRunWorkflowViaCLI" becomes "useAppleScriptWorkflowRunner", inverted.
    void migrateWorkflowRunnerSetting();
    // A link format stored wrapped in double quotes loses them.
    static void migrateRunWorkflowLinkFormat(Platform::UserDefaults& defaults);
};
