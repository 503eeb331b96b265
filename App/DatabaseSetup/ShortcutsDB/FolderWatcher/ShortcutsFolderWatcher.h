#pragma once

#include <optional>

#include <QDateTime>
#include <QObject>

#include "Concurrency/ObservedProperty.h"
#include "Concurrency/RearmingObservation.h"
#include "Concurrency/Task.h"

class ShortcutsFolderAccess;

// Follows changes of the Shortcuts folder while access to it is granted: a file-event monitor on the folder
// runs in the watcher task, under the folder access, and once the folder has been quiet for 3 s the time of
// the change goes into lastModifiedAt. The watcher starts and stops itself as the grant comes and goes and
// reports whether it runs in isRunning; what follows a change is the library coordinator's. Main thread only.
//
// A watcher whose task ends by itself (the folder cannot be proven or monitored, or goes away) ends as
// stopped, so that the next grant starts it again.
class ShortcutsFolderWatcher : public QObject {
    Q_OBJECT
    Q_PROPERTY(QDateTime lastModifiedAt READ lastModifiedAt NOTIFY lastModifiedAtChanged)
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)

public:
    // Created on first request (creating the shared folder access too), then kept for the process.
    static ShortcutsFolderWatcher& shared();
    // Drops the shared instance and ends its task; the next request creates a fresh one.
    static void resetSharedForTesting();

    ~ShortcutsFolderWatcher() override;

    // When watching began or the last change was reported; null before.
    QDateTime lastModifiedAt() const { return m_lastModifiedAt.get(); }
    // A task is held and has not been cancelled.
    bool isWatcherRunning() const;
    // Whether watching has begun and not ended, as last reported. Every report is told, also an unchanged
    // one: a stop reported again means the lists without access must go again.
    bool isRunning() const { return m_isRunning.get(); }

    // Starts or stops watching for the grant given, or for the folder access's current one.
    void handleFolderAccessChange(std::optional<bool> isGranted = std::nullopt);
    void startWatcher();
    void stopWatcher();

signals:
    void lastModifiedAtChanged();
    void isRunningChanged();

private:
    ShortcutsFolderWatcher();

    Concurrency::Task<void> watch();
    Concurrency::Task<void> monitorFolder();
    // The current time, always later than the previous stamp, so observers see every report.
    void stampLastModifiedAt();

    Concurrency::ObservedProperty<QDateTime> m_lastModifiedAt{this,
                                                              &ShortcutsFolderWatcher::lastModifiedAtChanged};
    Concurrency::ObservedProperty<bool, Concurrency::Notify::OnEveryAssignment> m_isRunning{
        this, &ShortcutsFolderWatcher::isRunningChanged, false};
    Concurrency::Task<void> m_watcherTask;
    ShortcutsFolderAccess& m_folderAccess;
    Concurrency::RearmingObservation m_grantObservation;
};
