#pragma once

#include "Platform/SoftwareUpdate/AppcastItem.h"

namespace Platform::SoftwareUpdate {

struct UpdateState {
    bool userInitiated = false; // the user started the check that found the update
};

// How the application shares the showing of updates with the updater's window.
class UserDriverDelegate {
public:
    virtual ~UserDriverDelegate() = default;

    // The application tells the user of updates found by scheduled checks itself.
    virtual bool announcesScheduledUpdatesItself() { return false; }
    // Whether the updater's window shows an update a scheduled check found; asked only when the
    // application announces scheduled updates itself.
    virtual bool shouldShowScheduledUpdate(const AppcastItem&, bool /*applicationHasFocus*/) { return true; }
    // Before an update is shown: by the updater's window (`updaterShows`), or left to the application.
    virtual void willShowUpdate(bool /*updaterShows*/, const AppcastItem&, const UpdateState&) {}
    virtual void didReceiveUserAttention(const AppcastItem&) {}
    // The update session ends: the window closed, or a visible check ended without showing one.
    virtual void updateSessionWillFinish() {}
};

} // namespace Platform::SoftwareUpdate
