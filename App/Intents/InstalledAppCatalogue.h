#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include <QList>

#include "Intents/InstalledApp.h"

// Lists the applications that can be tagged: those the application folders hold, read once per
// process, and the ordinary applications running at the moment of each call.
class InstalledAppCatalogue {
public:
    using Source = std::function<QList<InstalledApp>()>;

    // The live catalogue over the XDG application folders and the workspace's running applications.
    InstalledAppCatalogue();
    InstalledAppCatalogue(Source scanFolders, Source runningApps);

    // Created on first request; tests put a fresh one in place and clear it with nullptr.
    static std::shared_ptr<InstalledAppCatalogue> shared();
    static void setShared(std::shared_ptr<InstalledAppCatalogue> catalogue);

    // Sorted by lower-cased name, one record per id: for an id listed twice the name that sorts first wins.
    QList<InstalledApp> installedApps() const;
    std::optional<InstalledApp> installedApp(const QString& bundleID) const;
    // Scans the folders now unless that has been done, so the first listing is quick; start-up calls it
    // on a worker thread. Any thread.
    void scanFolders() const;

    // The desktop entries of the XDG application folders that are shown (neither NoDisplay nor Hidden).
    static QList<InstalledApp> scanApplicationFolders();
    // The running applications that show in the task bar and have both an identifier and a name.
    static QList<InstalledApp> runningApps();

private:
    const QList<InstalledApp>& scannedApps() const;

    Source m_scanFolders;
    Source m_runningApps;
    mutable std::once_flag m_scanOnce;
    mutable QList<InstalledApp> m_scanned;
};
