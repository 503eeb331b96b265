/*
 * Translates the updater's calls into the service's callbacks, mapping each feed item to an
 * UpdateRelease where the callback needs one. The answer of shouldShowScheduledUpdate() states who
 * should show an update; willShowUpdate() then acts on what the updater reports.
 */
#include "UpdaterUserDriverDelegate.h"

using Platform::SoftwareUpdate::AppcastItem;

// The callbacks are called unchecked, and an empty std::function throws when called, so all four
// must be set.
UpdaterUserDriverDelegate::UpdaterUserDriverDelegate(
    FeedReleaseMapper mapper, std::function<void(const UpdateRelease&)> handleScheduledUpdate,
    std::function<void(const UpdateRelease::ID&)> receiveAttention, std::function<void()> finishSession,
    std::function<void()> beginSession)
    : m_mapper(mapper)
    , m_handleScheduledUpdate(std::move(handleScheduledUpdate))
    , m_receiveAttention(std::move(receiveAttention))
    , m_finishSession(std::move(finishSession))
    , m_beginSession(std::move(beginSession)) {}

bool UpdaterUserDriverDelegate::announcesScheduledUpdatesItself() {
    return true;
}

bool UpdaterUserDriverDelegate::shouldShowScheduledUpdate(const AppcastItem& item, bool) {
    return item.isCriticalUpdate || item.isInformationOnlyUpdate;
}

// An update the updater shows opens a session. One it leaves to the application is handed over
// only if it came from a scheduled check; for a check the user started, nothing is called.
void UpdaterUserDriverDelegate::willShowUpdate(bool updaterShows, const AppcastItem& item,
                                               const Platform::SoftwareUpdate::UpdateState& state) {
    const UpdateRelease release = m_mapper.map(item);
    if (updaterShows) {
        m_beginSession();
    } else if (!state.userInitiated) {
        m_handleScheduledUpdate(release);
    }
}

void UpdaterUserDriverDelegate::didReceiveUserAttention(const AppcastItem& item) {
    m_receiveAttention(m_mapper.map(item).id());
}

void UpdaterUserDriverDelegate::updateSessionWillFinish() {
    m_finishSession();
}
