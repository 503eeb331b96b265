#pragma once

// Every request the service makes of the updater.
class UpdaterDriving {
public:
    virtual ~UpdaterDriving() = default;

    virtual void startUpdater() = 0;
    // Shows the updater's window for an update found.
    virtual void checkForUpdates() = 0;
    // Fetches and evaluates the feed, shows nothing.
    virtual void checkForUpdateInformation() = 0;
    virtual void checkForUpdatesInBackground() = 0;
};
