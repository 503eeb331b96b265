#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

#include <QString>

#include "Database/DatabaseConfiguration.h"
#include "Database/DatabaseConnection.h"

// One connection to one SQLite file, used by one piece of work at a time: each call blocks its caller
// until the work has run. Callable from any thread. The path may be a "file:" URI; URI file names are
// honoured for the file itself and for ATTACH.
//
// read() runs the work in a read-only transaction (writes fail); write() runs it in a transaction that
// commits when the work returns and rolls back when it throws. Work must not call back into the same
// queue: that throws instead of deadlocking.
class DatabaseQueue {
public:
    // Opens the connection and runs the configuration's preparation step; throws DatabaseError.
    static std::shared_ptr<DatabaseQueue> open(const QString& path, DatabaseConfiguration configuration = {});

    DatabaseQueue(const DatabaseQueue&) = delete;
    DatabaseQueue& operator=(const DatabaseQueue&) = delete;

    const QString& path() const { return m_path; }
    bool isReadOnly() const { return m_configuration.readOnly; }

    template <class Work>
    auto read(Work&& work) {
        return run(Access::Read, work);
    }
    template <class Work>
    auto write(Work&& work) {
        return run(Access::Write, work);
    }
    // Runs the work outside any transaction, for the statements SQLite refuses inside one (ATTACH, DETACH).
    // A read-only queue runs it too: its connection was opened read-only, so SQLite refuses any write.
    template <class Work>
    auto runOutsideTransaction(Work&& work) {
        return run(Access::OutsideTransaction, work);
    }

private:
    enum class Access { Read, Write, OutsideTransaction };

    DatabaseQueue(QString path, DatabaseConfiguration configuration,
                  std::unique_ptr<DatabaseConnection> connection);

    void perform(Access access, const std::function<void(DatabaseConnection&)>& work);
    void performLocked(Access access, const std::function<void(DatabaseConnection&)>& work);

    template <class Work>
    auto run(Access access, Work& work) {
        using Result = std::invoke_result_t<Work&, DatabaseConnection&>;
        if constexpr (std::is_void_v<Result>) {
            perform(access, [&](DatabaseConnection& connection) { work(connection); });
        } else {
            std::optional<Result> result;
            perform(access, [&](DatabaseConnection& connection) { result.emplace(work(connection)); });
            return std::move(*result);
        }
    }

    const QString m_path;
    const DatabaseConfiguration m_configuration;
    std::unique_ptr<DatabaseConnection> m_connection;
    std::mutex m_mutex;
    std::atomic<std::thread::id> m_owner;
};
