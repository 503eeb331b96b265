#pragma once

#include <QObject>
#include <QString>

#include "Concurrency/RearmingObservation.h"
#include "Concurrency/Task.h"

class ShortcutsFolderWatcher;

// The one place that acts on a change of the Shortcuts library or of the access to it. After each change
// the folder watcher reports, a replaced library is reopened, the tag database attaches the library when it
// has no attachment of it, the workflows holding the legacy Tagger action are published again, and after a
// new attachment the legacy migration runs when needed; after each grant the migration runs when needed. It
// writes whether the watcher runs into the application state, and each report of a stopped watcher without
// access empties the tagged workflows. Main thread.
class ShortcutsLibraryCoordinator : public QObject {
    Q_OBJECT

public:
    // Takes over from the shared watcher (creating it and the folder access) what it did at its creation.
    ShortcutsLibraryCoordinator();
    ~ShortcutsLibraryCoordinator() override;

    // Reads the library again and publishes the workflows holding the legacy Tagger action in the
    // application state; a failed read keeps the list published before.
    Concurrency::Task<void> updateWorkflowLists();

private:
    void watcherReported();
    void startMigrationAfterGrant();
    Concurrency::Task<void> publishWorkflowLists();
    Concurrency::Task<void> handleLibraryChange();
    // The outcome shows in the migration's own state.
    static Concurrency::Task<void> runMigrationIfNeeded(QString reason);

    ShortcutsFolderWatcher& m_folderWatcher;
    Concurrency::RearmingObservation m_grantObservation;
    Concurrency::RearmingObservation m_changeObservation;
};
