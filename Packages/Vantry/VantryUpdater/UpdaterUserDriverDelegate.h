#pragma once

#include <functional>

#include "Platform/SoftwareUpdate/UserDriverDelegate.h"
#include "Vantry/VantryUpdater/FeedReleaseMapper.h"

// The updater window's delegate: the updater shows critical and information-only updates of scheduled
// checks itself and leaves the others to the application; sessions, attention and scheduled updates go
// back to the service through the four callbacks.
class UpdaterUserDriverDelegate : public Platform::SoftwareUpdate::UserDriverDelegate {
public:
    UpdaterUserDriverDelegate(FeedReleaseMapper mapper,
                              std::function<void(const UpdateRelease&)> handleScheduledUpdate,
                              std::function<void(const UpdateRelease::ID&)> receiveAttention,
                              std::function<void()> finishSession, std::function<void()> beginSession);

    bool announcesScheduledUpdatesItself() override;
    bool shouldShowScheduledUpdate(const Platform::SoftwareUpdate::AppcastItem& item,
                                   bool applicationHasFocus) override;
    void willShowUpdate(bool updaterShows, const Platform::SoftwareUpdate::AppcastItem& item,
                        const Platform::SoftwareUpdate::UpdateState& state) override;
    void didReceiveUserAttention(const Platform::SoftwareUpdate::AppcastItem& item) override;
    void updateSessionWillFinish() override;

private:
    const FeedReleaseMapper m_mapper;
    const std::function<void(const UpdateRelease&)> m_handleScheduledUpdate;
    const std::function<void(const UpdateRelease::ID&)> m_receiveAttention;
    const std::function<void()> m_finishSession;
    const std::function<void()> m_beginSession;
};
