/*
 * Builds the updater from the given configuration and delegates and starts it at once or through
 * startUpdater(); repeated starts do nothing, because Updater::start() ignores them.
 */
#include "UpdaterController.h"

namespace Platform::SoftwareUpdate {

UpdaterController::UpdaterController(bool startsUpdater, UpdaterDelegate* delegate,
                                     UserDriverDelegate* userDriverDelegate,
                                     UpdaterConfiguration configuration)
    : m_updater(std::make_unique<Updater>(std::move(configuration), delegate, userDriverDelegate)) {
    if (startsUpdater) {
        startUpdater();
    }
}

void UpdaterController::startUpdater() {
    m_updater->start();
}

} // namespace Platform::SoftwareUpdate
