#pragma once

#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

#include "Database/DatabaseQueue.h"

// Named schema migrations, run in the order they were registered, each once per database file. The
// names of the migrations that ran are kept in the table "database_migrations" of the same file; each
// migration and its record commit together, so a failed one leaves no trace and runs again next time.
class DatabaseMigrator {
public:
    using Migration = std::function<void(DatabaseConnection&)>;

    void registerMigration(const QString& name, Migration migration);

    // Runs the migrations the file has not seen yet; throws the first failure's error.
    void migrate(DatabaseQueue& queue) const;

    // The names of the migrations the file has recorded, in the order they ran.
    static QStringList appliedMigrations(DatabaseQueue& queue);

private:
    struct NamedMigration {
        QString name;
        Migration migration;
    };
    std::vector<NamedMigration> m_migrations;
};
