/*
 * Applies registered migrations through the queue, one write transaction for each, and records
 * their names in a table of the same database. Whether a migration is due is decided inside its
 * own transaction, from the names recorded there. Listing the applied names only reads, so it also
 * works on a read-only queue or a file that was never migrated.
 */
#include "DatabaseMigrator.h"

#include <stdexcept>

namespace {

const QString createBookkeeping =
    QStringLiteral("CREATE TABLE IF NOT EXISTS database_migrations (identifier TEXT NOT NULL PRIMARY KEY)");

// Selecting from a table that does not exist is an error in SQLite, so the schema is asked first.
bool hasBookkeeping(DatabaseConnection& connection) {
    return connection
        .fetchOne(QStringLiteral("SELECT 1 AS found FROM sqlite_master WHERE type = 'table' AND name = ?"),
                  {QStringLiteral("database_migrations")},
                  [](const DatabaseRow& row) { return row.integer("found"); })
        .has_value();
}

QStringList recordedMigrations(DatabaseConnection& connection) {
    if (!hasBookkeeping(connection)) {
        return {};
    }
    QStringList names;
    // Each name is inserted as its migration finishes, so rowid order is the order in which they
    // ran.
    for (QString& name :
         connection.fetchAll(QStringLiteral("SELECT identifier FROM database_migrations ORDER BY rowid"), {},
                             [](const DatabaseRow& row) { return row.text("identifier"); })) {
        names.append(std::move(name));
    }
    return names;
}

} // namespace

void DatabaseMigrator::registerMigration(const QString& name, Migration migration) {
    // The name is the key of the record: a second migration under a used name would be taken for
    // already applied and skipped.
    for (const NamedMigration& existing : m_migrations) {
        if (existing.name == name) {
            throw std::invalid_argument("a migration of this name is already registered");
        }
    }
    m_migrations.push_back({name, std::move(migration)});
}

void DatabaseMigrator::migrate(DatabaseQueue& queue) const {
    for (const NamedMigration& named : m_migrations) {
        // An exception leaves the loop here: migrations committed in earlier rounds stay, and
        // later ones do not start.
        queue.write([&](DatabaseConnection& connection) {
            connection.execute(createBookkeeping);
            // The write transaction is already held, so no other connection can apply the same
            // migration between this check and the insert.
            if (recordedMigrations(connection).contains(named.name)) {
                return;
            }
            named.migration(connection);
            connection.execute(QStringLiteral("INSERT INTO database_migrations (identifier) VALUES (?)"),
                               {named.name});
        });
    }
}

QStringList DatabaseMigrator::appliedMigrations(DatabaseQueue& queue) {
    return queue.read([](DatabaseConnection& connection) { return recordedMigrations(connection); });
}
