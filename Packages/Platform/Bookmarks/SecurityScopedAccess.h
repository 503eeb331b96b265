#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

namespace Platform {

// Scoped access to a bookmarked item. Linux has no per-process sandbox grants, so starting access checks
// that the item can be read (a folder: listed) and counts the start; each start is balanced by a stop.
// The counts let tests check that every use of a folder ends its access.
class SecurityScopedAccess {
public:
    static SecurityScopedAccess& shared();
    // Forgets every count, so each test case starts from zero.
    static void resetSharedForTesting();

    // Answers whether access started; only a started access is counted.
    bool start(const QString& path);
    void stop(const QString& path);

    int startCount() const;
    int stopCount() const;
    // Started minus stopped accesses of one path.
    int activeCount(const QString& path) const;

private:
    mutable QMutex m_mutex;
    int m_starts = 0;
    int m_stops = 0;
    QHash<QString, int> m_active;
};

} // namespace Platform
