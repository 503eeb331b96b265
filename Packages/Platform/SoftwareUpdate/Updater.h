#pragma once

#include <deque>
#include <memory>
#include <optional>

#include <QObject>

#include "Concurrency/ScheduledCall.h"
#include "Platform/SoftwareUpdate/AppcastParser.h"
#include "Platform/SoftwareUpdate/UpdateCheckKind.h"
#include "Platform/SoftwareUpdate/UpdateScheduler.h"
#include "Platform/SoftwareUpdate/UpdaterConfiguration.h"
#include "Platform/SoftwareUpdate/UpdaterDelegate.h"
#include "Platform/SoftwareUpdate/UserDriverDelegate.h"

namespace Platform::SoftwareUpdate {

// Runs update checks one cycle at a time: fetch the feed, read it, ask the delegate for the best item,
// report found or not found, show what the kind of check asks for, and end the cycle. Every accepted
// request ends exactly once, and a check that fails is reported only as the end of its cycle with the
// error. Nothing downloaded is ever run or installed. Main thread.
class Updater : public QObject {
    Q_OBJECT

public:
    static constexpr double fetchTimeoutSeconds = 30;

    // The delegates outlive the updater.
    Updater(UpdaterConfiguration configuration, UpdaterDelegate* delegate,
            UserDriverDelegate* userDriverDelegate);
    ~Updater() override;

    // Starts the automatic checks, unless checks are disabled. Once.
    void start();
    bool isStarted() const { return m_started; }

    // A request made during a cycle waits for it; one of each kind waits, a further one is merged with it
    // and returns false.
    bool checkForUpdates();
    bool checkForUpdateInformation();
    bool checkForUpdatesInBackground();

    bool isCycleRunning() const { return m_cycle.has_value(); }
    // Checks are disabled when no feed address is configured.
    bool checksAreEnabled() const { return !m_configuration.feedURL.isEmpty(); }
    UpdateScheduler& scheduler() { return m_scheduler; }

private:
    bool request(UpdateCheckKind kind);
    void begin(UpdateCheckKind kind);
    void fetched(FeedFetchResult result);
    void evaluate(const Appcast& appcast);
    AppcastItem ownChoice(const Appcast& appcast) const;
    void present(const AppcastItem& item);
    void show(const AppcastItem& item, bool userInitiated);
    void end(const std::optional<UpdateError>& error);

    UpdaterConfiguration m_configuration;
    UpdaterDelegate* m_delegate;
    UserDriverDelegate* m_userDriverDelegate;
    AppcastParser m_parser;
    UpdateScheduler m_scheduler;
    bool m_started = false;
    std::optional<UpdateCheckKind> m_cycle; // the kind of the cycle that runs, if one does
    bool m_cycleFetched = false;
    bool m_cycleShowed = false;
    std::deque<UpdateCheckKind> m_queued;
    Concurrency::ScheduledCall m_timeout;
};

} // namespace Platform::SoftwareUpdate
