#pragma once

#include <memory>

#include "Platform/SoftwareUpdate/Updater.h"

namespace Platform::SoftwareUpdate {

// Owns the updater, keeps the two delegates it reports to, and starts it when asked (or at once with the
// start flag).
class UpdaterController {
public:
    UpdaterController(bool startsUpdater, UpdaterDelegate* delegate, UserDriverDelegate* userDriverDelegate,
                      UpdaterConfiguration configuration);

    void startUpdater();
    Updater& updater() { return *m_updater; }

private:
    std::unique_ptr<Updater> m_updater;
};

} // namespace Platform::SoftwareUpdate
