#pragma once

#include <chrono>
#include <functional>

class DatabaseConnection;

// How a database queue opens its connection.
struct DatabaseConfiguration {
    // Read-only: opened without the create flag and with SQLite's read-only flag; the queue refuses writes.
    bool readOnly = false;
    // A database locked by another connection is retried for this long before the statement fails.
    std::chrono::milliseconds busyTimeout{2000};
    // Runs on every connection the queue opens, right after opening (pragmas and the like).
    std::function<void(DatabaseConnection&)> prepareDatabase;
};
