#pragma once

#include <functional>

#include <QStringList>

#include "Concurrency/Task.h"

// The application's answers to its life events: start-up before and after launching finishes,
// termination, reopen requests and incoming URLs. Main thread.
class MainDelegate {
public:
    // hasTrayHost: whether the desktop shows the menu-bar item; without one the main window opens at every
    // launch, so the user still has a way in. updatePermissions: recomputes the permissions summary of the
    // application state, which the launch reads once the editor companion has its answer.
    explicit MainDelegate(
        std::function<bool()> hasTrayHost = [] { return true; },
        std::function<void()> updatePermissions = {});

    // "showWindowOnAppLaunch": whether a normal launch brings the main window forward (missing: true).
    static inline const QString showWindowOnAppLaunchKey = QStringLiteral("showWindowOnAppLaunch");

    // The foundation services: error reporting, diagnostics, the export store, the settings migration
    // and the Apple Events consent.
    void applicationWillFinishLaunching();
    // Starts the launch task and returns at once; the task runs on the main thread in later turns.
    void applicationDidFinishLaunching(bool launchedHidden);
    // Empties the export pasteboard, so no stale export outlives the application, and lets running
    // workflows go on without reporting to it.
    void applicationWillTerminate();
    // Brings the main window forward when it is visible and answers whether a window of the application is;
    // otherwise hides the Dock icon.
    bool applicationShouldHandleReopen();
    // Closes stray windows, then hands each URL to the router of its host, compared exactly.
    void open(const QStringList& urls);

    // The launch task; finished before launching finishes, and in a design-time preview.
    const Concurrency::Task<void>& launchTask() const { return m_launchTask; }
    // The installed-applications scan that launching starts on a worker thread.
    const Concurrency::Task<void>& applicationScan() const { return m_applicationScan; }

private:
    Concurrency::Task<void> launch(bool launchedHidden);

    std::function<bool()> m_hasTrayHost;
    std::function<void()> m_updatePermissions;
    Concurrency::Task<void> m_launchTask;
    Concurrency::Task<void> m_applicationScan;
};
