#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QDateTime>
#include <QString>

#include "Concurrency/ScheduledCall.h"

namespace Platform {
class UserDefaults;
}

namespace Platform::SoftwareUpdate {

// Runs automatic checks at the check interval, counted from the last check, which survives restarts.
class UpdateScheduler {
public:
    static const QString lastCheckTimeKey;
    static const QString checkIntervalKey; // seconds
    static constexpr qint64 defaultIntervalSeconds = 24 * 60 * 60;
    static constexpr qint64 minimumIntervalSeconds = 60 * 60;

    UpdateScheduler(std::shared_ptr<UserDefaults> defaults, std::function<QDateTime()> now,
                    std::function<void()> checkDue);
    ~UpdateScheduler();

    // Schedules the next check: at once when none was ever made or one is overdue.
    void start();
    // A check ended: remembers its time and schedules the next one an interval later.
    void recordCheck();

    qint64 intervalSeconds() const;
    std::optional<QDateTime> lastCheckTime() const;
    bool isStarted() const { return m_started; }

private:
    void scheduleNext();

    std::shared_ptr<UserDefaults> m_defaults;
    std::function<QDateTime()> m_now;
    std::function<void()> m_checkDue;
    Concurrency::ScheduledCall m_next;
    bool m_started = false;
};

} // namespace Platform::SoftwareUpdate
