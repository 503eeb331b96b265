/*
 * Passes update requests on to a controller held by reference, which must outlive the driver; the
 * updater is asked for again at each check rather than kept here.
 */
#include "StandardUpdaterDriver.h"

StandardUpdaterDriver::StandardUpdaterDriver(Platform::SoftwareUpdate::UpdaterController& controller)
    : m_controller(controller) {}

void StandardUpdaterDriver::startUpdater() {
    m_controller.startUpdater();
}

void StandardUpdaterDriver::checkForUpdates() {
    m_controller.updater().checkForUpdates();
}

void StandardUpdaterDriver::checkForUpdateInformation() {
    m_controller.updater().checkForUpdateInformation();
}

void StandardUpdaterDriver::checkForUpdatesInBackground() {
    m_controller.updater().checkForUpdatesInBackground();
}
