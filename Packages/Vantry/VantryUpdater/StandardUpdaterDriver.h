#pragma once

#include "Platform/SoftwareUpdate/UpdaterController.h"
#include "Vantry/VantryUpdater/UpdaterDriving.h"

// Drives our updater: starting on its controller, the three checks on the controller's updater.
class StandardUpdaterDriver : public UpdaterDriving {
public:
    explicit StandardUpdaterDriver(Platform::SoftwareUpdate::UpdaterController& controller);

    void startUpdater() override;
    void checkForUpdates() override;
    void checkForUpdateInformation() override;
    void checkForUpdatesInBackground() override;

private:
    Platform::SoftwareUpdate::UpdaterController& m_controller;
};
