/*
 * Carries one update check at a time from request to end. request() claims the cycle and posts
 * begin(), which fetches the feed under a timeout; the answer passes through fetched() and
 * evaluate(), while failures go straight to end(). m_cycle is the shared guard: while it is set,
 * further requests wait in m_queued. end() clears it, reports, records the check and starts the
 * next waiting request.
 */
#include "Updater.h"

#include <QPointer>

#include "Concurrency/Clock.h"
#include "Platform/UnifiedLog/UnifiedLog.h"
#include "Plinth/StringExtensions/TextOrder.h"

namespace Platform::SoftwareUpdate {

namespace {

constexpr const char* logComponent = "SoftwareUpdate";

const char* nameOf(UpdateCheckKind kind) {
    switch (kind) {
    case UpdateCheckKind::visible:
        return "visible";
    case UpdateCheckKind::informationOnly:
        return "information-only";
    case UpdateCheckKind::background:
        return "background";
    }
    return "unknown";
}

// An item qualifies only when both operating system bounds and the minimum autoupdate version
// hold.
bool isCompatible(const AppcastItem& item) {
    return item.minimumOperatingSystemVersionIsOK() && item.maximumOperatingSystemVersionIsOK() &&
           item.minimumAutoupdateVersionIsOK();
}

} // namespace

// The configuration is moved first, so the later members read m_configuration, not the emptied
// parameter. This relies on m_configuration being declared before the parser and the scheduler.
Updater::Updater(UpdaterConfiguration configuration, UpdaterDelegate* delegate,
                 UserDriverDelegate* userDriverDelegate)
    : m_configuration(std::move(configuration))
    , m_delegate(delegate)
    , m_userDriverDelegate(userDriverDelegate)
    , m_parser(m_configuration.host)
    , m_scheduler(m_configuration.defaults, m_configuration.now, [this] { checkForUpdatesInBackground(); }) {}

// The timeout and the fetch callback hold a plain pointer to this updater, so both are cancelled
// here; the posted begin() checks a QPointer instead.
Updater::~Updater() {
    m_timeout.cancel();
    if (m_configuration.fetcher) {
        m_configuration.fetcher->cancel();
    }
}

void Updater::start() {
    if (m_started) {
        return;
    }
    // Set even when checks are disabled: isStarted() is then true although nothing is scheduled.
    m_started = true;
    if (!checksAreEnabled()) {
        UnifiedLog::write(logComponent, UnifiedLog::Level::Info,
                          QStringLiteral("Update checks are disabled: no feed address is configured"));
        return;
    }
    m_scheduler.start();
}

bool Updater::checkForUpdates() {
    return request(UpdateCheckKind::visible);
}

bool Updater::checkForUpdateInformation() {
    return request(UpdateCheckKind::informationOnly);
}

bool Updater::checkForUpdatesInBackground() {
    return request(UpdateCheckKind::background);
}

bool Updater::request(UpdateCheckKind kind) {
    if (m_cycle) {
        // Only waiting kinds are compared, not the running one: during a visible check, a second
        // visible request is queued and a third returns false.
        if (std::find(m_queued.begin(), m_queued.end(), kind) != m_queued.end()) {
            return false;
        }
        m_queued.push_back(kind);
        return true;
    }
    // Claimed before begin() runs, so that another request made in the meantime waits instead of
    // starting a second cycle.
    m_cycle = kind;
    m_cycleFetched = false;
    m_cycleShowed = false;
    // Reports never arrive inside the request.
    Concurrency::clock().post([self = QPointer<Updater>(this), kind] {
        if (self) {
            self->begin(kind);
        }
    });
    return true;
}

void Updater::begin(UpdateCheckKind kind) {
    const QUrl& feed = m_configuration.feedURL;
    if (feed.isEmpty()) {
        end(UpdateError{UpdateError::Kind::checksDisabled, QStringLiteral("No feed address is configured")});
        return;
    }
    if (feed.scheme() != QStringLiteral("https")) {
        UnifiedLog::write(logComponent, UnifiedLog::Level::Error,
                          QStringLiteral("Feed address refused: only https feeds are fetched (scheme \"%1\")")
                              .arg(feed.scheme()));
        end(UpdateError{UpdateError::Kind::insecureFeed, QStringLiteral("The feed address is not https")});
        return;
    }
    UnifiedLog::write(logComponent, UnifiedLog::Level::Info,
                      QStringLiteral("Checking for updates (%1)").arg(QLatin1String(nameOf(kind))));
    // Set before the fetch, so a failed or timed-out fetch also counts as a check and the next
    // automatic one comes an interval later.
    m_cycleFetched = true;
    // Armed before fetch() is called, so that even an immediate answer finds a timeout to cancel.
    m_timeout = Concurrency::clock().schedule(Concurrency::durationFromSeconds(fetchTimeoutSeconds), [this] {
        m_configuration.fetcher->cancel();
        end(UpdateError{
            UpdateError::Kind::timedOut,
            QStringLiteral("The feed did not arrive within %1 seconds").arg(fetchTimeoutSeconds)});
    });
    m_configuration.fetcher->fetch(feed, [this](FeedFetchResult result) { fetched(std::move(result)); });
}

void Updater::fetched(FeedFetchResult result) {
    m_timeout.cancel();
    if (result.error) {
        end(result.error);
        return;
    }
    QString reason;
    const auto appcast = m_parser.parse(result.body, &reason);
    if (!appcast) {
        end(UpdateError{UpdateError::Kind::malformedFeed,
                        QStringLiteral("The feed cannot be read: %1").arg(reason)});
        return;
    }
    evaluate(*appcast);
}

void Updater::evaluate(const Appcast& loaded) {
    const QSet<QString> channels = m_delegate ? m_delegate->allowedChannels() : QSet<QString>();
    // Filtered before the delegate sees the feed: with "beta" allowed, items in "beta" or in no
    // channel stay and those in "nightly" go.
    Appcast appcast;
    for (const AppcastItem& item : loaded.items) {
        if (!item.channel || channels.contains(*item.channel)) {
            appcast.items.append(item);
        }
    }
    if (m_delegate) {
        m_delegate->didFinishLoadingAppcast(appcast);
    }
    // No value leaves the choice to ownChoice(); an empty item is a choice, to offer nothing, and
    // ends up as not found.
    std::optional<AppcastItem> best = m_delegate ? m_delegate->bestValidUpdate(appcast) : std::nullopt;
    if (!best) {
        best = ownChoice(appcast);
    }
    // The delegate's pick must pass this test too. A version that compares equal to the running
    // build is no update.
    const bool found =
        !best->isEmpty() && compareVersions(best->versionString, m_configuration.host->applicationBuild) > 0;
    if (found) {
        if (m_delegate) {
            m_delegate->didFindValidUpdate(*best);
        }
        present(*best);
    } else if (m_delegate) {
        m_delegate->didNotFindUpdate(
            UpdateError{UpdateError::Kind::noUpdate, QStringLiteral("No newer release is offered")});
    }
    // Finding nothing is a successful check: noUpdate goes to didNotFindUpdate() only, and the
    // cycle ends without an error.
    end(std::nullopt);
}

// Keeps the highest compatible version; on a tie the item earlier in the feed wins. The result is
// an empty item when none is compatible.
AppcastItem Updater::ownChoice(const Appcast& appcast) const {
    const AppcastItem* best = nullptr;
    for (const AppcastItem& item : appcast.items) {
        if (isCompatible(item) && (!best || compareVersions(item.versionString, best->versionString) > 0)) {
            best = &item;
        }
    }
    return best ? *best : AppcastItem::empty();
}

void Updater::present(const AppcastItem& item) {
    // Needs a running cycle, which is why evaluate() calls end() only after this. An
    // information-only check shows nothing, as the delegate has already been told.
    switch (*m_cycle) {
    case UpdateCheckKind::informationOnly:
        return;
    case UpdateCheckKind::visible:
        show(item, true);
        return;
    case UpdateCheckKind::background:
        if (m_userDriverDelegate && m_userDriverDelegate->announcesScheduledUpdatesItself() &&
            !m_userDriverDelegate->shouldShowScheduledUpdate(item, false)) {
            m_userDriverDelegate->willShowUpdate(false, item, UpdateState{false});
            return;
        }
        show(item, false);
        return;
    }
}

void Updater::show(const AppcastItem& item, bool userInitiated) {
    if (m_userDriverDelegate) {
        m_userDriverDelegate->willShowUpdate(true, item, UpdateState{userInitiated});
    }
    m_cycleShowed = true;
    // The callbacks capture the delegate rather than this, so a window that stays open does not
    // depend on the updater.
    UserDriverDelegate* userDriverDelegate = m_userDriverDelegate;
    m_configuration.presenter->show(
        item,
        [userDriverDelegate, item] {
            if (userDriverDelegate) {
                userDriverDelegate->didReceiveUserAttention(item);
            }
        },
        [userDriverDelegate] {
            if (userDriverDelegate) {
                userDriverDelegate->updateSessionWillFinish();
            }
        });
}

void Updater::end(const std::optional<UpdateError>& error) {
    m_timeout.cancel();
    // Copied before the delegates are called, because a request made from one of them starts a new
    // cycle and resets these members.
    const UpdateCheckKind kind = *m_cycle;
    const bool fetchedFeed = m_cycleFetched;
    const bool showed = m_cycleShowed;
    // Cleared before reporting, so a request from didFinishUpdateCycle() begins its own cycle at
    // once and the waiting ones stay behind it.
    m_cycle.reset();
    if (error) {
        UnifiedLog::write(
            logComponent, UnifiedLog::Level::Error,
            QStringLiteral("Update check (%1) failed: %2").arg(QLatin1String(nameOf(kind)), error->message));
    }
    if (m_delegate) {
        m_delegate->didFinishUpdateCycle(kind, error);
    }
    // A visible check that showed nothing ends its session with its cycle; a shown window ends it on closing.
    if (kind == UpdateCheckKind::visible && !showed && !m_configuration.presenter->isShowing() &&
        m_userDriverDelegate) {
        m_userDriverDelegate->updateSessionWillFinish();
    }
    // A check refused for its feed address fetched nothing and leaves the last check time as it
    // was.
    if (fetchedFeed) {
        m_scheduler.recordCheck();
    }
    if (!m_queued.empty()) {
        // Removed before request(), which would otherwise take it for a duplicate if a delegate
        // has just started another cycle. With visible and background waiting, visible starts now
        // and background when that ends.
        const UpdateCheckKind next = m_queued.front();
        m_queued.pop_front();
        request(next);
    }
}

} // namespace Platform::SoftwareUpdate
