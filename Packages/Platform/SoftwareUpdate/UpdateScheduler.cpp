/*
 * Asks for a check when one interval has passed since the last one stored in the user defaults.
 * start() sets the first timer and recordCheck() each later one, so the owner must record its
 * checks for them to go on.
 */
#include "UpdateScheduler.h"

#include <algorithm>

#include "Concurrency/Clock.h"
#include "Platform/UserDefaults/UserDefaults.h"

namespace Platform::SoftwareUpdate {

const QString UpdateScheduler::lastCheckTimeKey = QStringLiteral("QuilletUpdaterLastCheckTime");
const QString UpdateScheduler::checkIntervalKey = QStringLiteral("QuilletUpdaterCheckInterval");

UpdateScheduler::UpdateScheduler(std::shared_ptr<UserDefaults> defaults, std::function<QDateTime()> now,
                                 std::function<void()> checkDue)
    : m_defaults(std::move(defaults))
    , m_now(std::move(now))
    , m_checkDue(std::move(checkDue)) {}

UpdateScheduler::~UpdateScheduler() {
    // The scheduled callback holds this object's address and must not run after it is gone.
    m_next.cancel();
}

void UpdateScheduler::start() {
    m_started = true;
    scheduleNext();
}

void UpdateScheduler::recordCheck() {
    m_defaults->set(m_now(), lastCheckTimeKey);
    // Before start() the time is stored but no timer is set.
    if (m_started) {
        scheduleNext();
    }
}

qint64 UpdateScheduler::intervalSeconds() const {
    // Tests for presence first, so that an unset key gives the default interval.
    const qint64 stored = m_defaults->objectForKey(checkIntervalKey)
                              ? m_defaults->integerForKey(checkIntervalKey)
                              : defaultIntervalSeconds;
    return std::max(stored, minimumIntervalSeconds);
}

std::optional<QDateTime> UpdateScheduler::lastCheckTime() const {
    return m_defaults->dateForKey(lastCheckTimeKey);
}

void UpdateScheduler::scheduleNext() {
    const qint64 interval = intervalSeconds();
    // Zero means due now, as when no check is stored. A check 20 hours ago with a 24-hour interval
    // gives -72000 + 86400 = 14400 seconds.
    qint64 delay = 0;
    if (const auto last = lastCheckTime()) {
        // A last check in the future (the clock was set back) waits no longer than one interval.
        delay = std::clamp<qint64>(m_now().secsTo(*last) + interval, 0, interval);
    }
    m_next.cancel();
    m_next = Concurrency::clock().schedule(Concurrency::durationFromSeconds(static_cast<double>(delay)),
                                           [this] { m_checkDue(); });
}

} // namespace Platform::SoftwareUpdate
