#include "DatabaseQueue.h"

#include <sqlite3.h>

#include "Database/DatabaseError.h"

namespace {

// Ends the transaction a failed piece of work leaves open, keeping the work's own error.
void rollBack(DatabaseConnection& connection) {
    if (connection.isInTransaction()) {
        try {
            connection.execute(QStringLiteral("ROLLBACK"));
        } catch (const DatabaseError&) {
            // SQLite may already have rolled back on its own (after SQLITE_FULL, for instance).
        }
    }
}

// Makes the connection refuse writes while a read runs.
class QueryOnlyGuard {
public:
    explicit QueryOnlyGuard(DatabaseConnection& connection)
        : m_connection(connection) {
        m_connection.execute(QStringLiteral("PRAGMA query_only = 1"));
    }
    ~QueryOnlyGuard() {
        try {
            m_connection.execute(QStringLiteral("PRAGMA query_only = 0"));
        } catch (const DatabaseError&) {
            // Setting a pragma flag does not fail on an open connection; nothing to recover.
        }
    }
    QueryOnlyGuard(const QueryOnlyGuard&) = delete;
    QueryOnlyGuard& operator=(const QueryOnlyGuard&) = delete;

private:
    DatabaseConnection& m_connection;
};

} // namespace

std::shared_ptr<DatabaseQueue> DatabaseQueue::open(const QString& path, DatabaseConfiguration configuration) {
    // The queue's mutex already lets one piece of work at a time use the connection, so SQLite's own
    // mutex, taken at every call of every row, is left out.
    int flags = SQLite::OPEN_URI | SQLite::OPEN_NOMUTEX;
    flags |= configuration.readOnly ? SQLite::OPEN_READONLY : (SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    auto connection = std::make_unique<DatabaseConnection>(
        path, flags, static_cast<int>(configuration.busyTimeout.count()));
    if (configuration.prepareDatabase) {
        configuration.prepareDatabase(*connection);
    }
    return std::shared_ptr<DatabaseQueue>(
        new DatabaseQueue(path, std::move(configuration), std::move(connection)));
}

DatabaseQueue::DatabaseQueue(QString path, DatabaseConfiguration configuration,
                             std::unique_ptr<DatabaseConnection> connection)
    : m_path(std::move(path))
    , m_configuration(std::move(configuration))
    , m_connection(std::move(connection)) {}

void DatabaseQueue::perform(Access access, const std::function<void(DatabaseConnection&)>& work) {
    if (m_owner.load() == std::this_thread::get_id()) {
        throw DatabaseError(SQLITE_MISUSE, SQLITE_MISUSE,
                            QStringLiteral("database queue used from its own work"));
    }
    if (access == Access::Write && m_configuration.readOnly) {
        throw DatabaseError(SQLITE_READONLY, SQLITE_READONLY,
                            QStringLiteral("write refused by a read-only database queue"));
    }
    const std::lock_guard lock(m_mutex);
    m_owner.store(std::this_thread::get_id());
    struct ClearOwner {
        std::atomic<std::thread::id>& owner;
        ~ClearOwner() { owner.store(std::thread::id()); }
    } clearOwner{m_owner};
    performLocked(access, work);
}

void DatabaseQueue::performLocked(Access access, const std::function<void(DatabaseConnection&)>& work) {
    DatabaseConnection& connection = *m_connection;
    if (access == Access::OutsideTransaction) {
        work(connection);
        return;
    }
    std::optional<QueryOnlyGuard> queryOnly;
    if (access == Access::Read && !m_configuration.readOnly) {
        queryOnly.emplace(connection);
    }
    try {
        connection.execute(access == Access::Read ? QStringLiteral("BEGIN DEFERRED TRANSACTION")
                                                  : QStringLiteral("BEGIN IMMEDIATE TRANSACTION"));
        work(connection);
        connection.execute(QStringLiteral("COMMIT TRANSACTION"));
    } catch (...) {
        rollBack(connection);
        throw;
    }
}
