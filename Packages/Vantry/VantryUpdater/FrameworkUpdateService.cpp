/*
 * Runs one update check at a time and turns the updater's reports into an availability, events
 * and, for a user's check, the updater's window. During a check bestValidUpdate() stages the
 * policy's choice, the found or not-found report commits it, and didFinishUpdateCycle() ends the
 * discovery. Separate flags track the running discovery and the open update session, and together
 * they decide whether a new request is started, passed on or dropped. A user's result waits for
 * the cycle to end before the window is asked for, while a scheduled one is announced by an event.
 */
#include "FrameworkUpdateService.h"

#include <QHash>
#include <QPointer>

#include "Platform/SoftwareUpdate/Alert/StandardUpdaterConfiguration.h"
#include "Vantry/VantryUpdater/StandardUpdaterDriver.h"

using namespace Platform::SoftwareUpdate;

// The null driver makes driver() build the live one on first use.
FrameworkUpdateService::FrameworkUpdateService(QString currentVersion, UpdateEntitlementSnapshot entitlement,
                                               Now now)
    : FrameworkUpdateService(std::move(currentVersion), std::move(entitlement), std::move(now),
                             standardUpdaterConfiguration, nullptr) {}

FrameworkUpdateService::FrameworkUpdateService(QString currentVersion, UpdateEntitlementSnapshot entitlement,
                                               Now now, ConfigurationSource configuration,
                                               std::shared_ptr<UpdaterDriving> injectedDriver)
    : m_currentVersion(std::move(currentVersion))
    , m_now(std::move(now))
    , m_entitlement(std::move(entitlement))
    , m_injectedDriver(std::move(injectedDriver))
    , m_configuration(std::move(configuration)) {}

FrameworkUpdateService::~FrameworkUpdateService() = default;

void FrameworkUpdateService::start() {
    driver().startUpdater();
}

// The new channels count from the next question or selection on; the current availability is not
// worked out again.
void FrameworkUpdateService::updateEntitlement(const UpdateEntitlementSnapshot& snapshot) {
    m_entitlement = snapshot;
}

void FrameworkUpdateService::checkForUpdates(UpdateCheckOrigin origin) {
    // A request during a running discovery is dropped, even a user's, and the running check keeps
    // its origin.
    if (m_isDiscoveryActive) {
        return;
    }
    if (m_isUpdateSessionActive) {
        // With a session open, a user's request goes straight to the visible check and leaves the
        // availability alone; a scheduled one is dropped.
        if (origin == UpdateCheckOrigin::userInitiated) {
            driver().checkForUpdates();
        }
        return;
    }
    // All state is set before the driver is called, so a report that arrives during that call
    // already finds the right origin and an active discovery.
    m_activeOrigin = origin;
    m_stagedSelection.reset();
    m_pendingUserPresentation = false;
    m_isDiscoveryActive = true;
    setAvailability(UpdateAvailability::checking(origin));
    // The user's check only gathers information at this point; the visible check follows from
    // didFinishUpdateCycle() if the result is installable.
    if (origin == UpdateCheckOrigin::userInitiated) {
        driver().checkForUpdateInformation();
    } else {
        driver().checkForUpdatesInBackground();
    }
}

Concurrency::AsyncStream<UpdateServiceEvent> FrameworkUpdateService::events() {
    return m_events.makeStream();
}

QSet<QString> FrameworkUpdateService::allowedChannels() {
    return m_entitlement.allowedChannels();
}

std::optional<AppcastItem> FrameworkUpdateService::bestValidUpdate(const Appcast& appcast) {
    QList<UpdateRelease> releases;
    // The pointers lead into the appcast's own items and hold only during this call, which is why
    // the chosen item is returned as a copy.
    QHash<QString, const AppcastItem*> itemsByID;
    for (const AppcastItem& item : appcast.items) {
        releases.append(m_mapper.map(item));
        // The first item in feed order wins an identifier.
        itemsByID.insert(releases.last().id().rawValue(),
                         itemsByID.value(releases.last().id().rawValue(), &item));
    }
    // The choice is only staged here; the availability changes when the updater reports the
    // outcome.
    m_stagedSelection = select(releases);
    if (const auto* installable = m_stagedSelection->as<UpdateAvailability::Installable>()) {
        if (const AppcastItem* item = itemsByID.value(installable->release.id().rawValue())) {
            return *item;
        }
        // Nothing is returned when the chosen identifier matches no item, as distinct from the
        // empty item below, which answers that the policy chose nothing installable.
        return std::nullopt;
    }
    return AppcastItem::empty();
}

void FrameworkUpdateService::didFindValidUpdate(const AppcastItem&) {
    commitStagedSelection();
}

// Without a staged choice the policy is asked about an empty list, so that the availability
// "checking" is still replaced by a result.
void FrameworkUpdateService::didNotFindUpdate(const std::optional<UpdateError>&) {
    if (m_stagedSelection) {
        commitStagedSelection();
    } else {
        applySelection({}, m_activeOrigin);
    }
}

void FrameworkUpdateService::didFinishUpdateCycle(UpdateCheckKind, const std::optional<UpdateError>& error) {
    // This must be read before the flags are reset. An error counts as a failed check only while
    // the availability is still "checking"; one that comes after a committed result leaves that
    // result standing.
    const bool failed = m_availability.kind() == UpdateAvailability::Kind::checking && error.has_value() &&
                        m_isDiscoveryActive;
    // Kept in a local because the discovery has to be over before the window is asked for, and the
    // reset clears the member.
    const bool presentationWasPending = m_pendingUserPresentation;
    m_stagedSelection.reset();
    m_pendingUserPresentation = false;
    m_isDiscoveryActive = false;
    if (failed) {
        // A pending presentation is dropped with the failed check.
        setAvailability(UpdateAvailability::failed(UpdateCheckFailure::unavailable));
        return;
    }
    // If a session has begun in the meantime, no second visible check is asked for.
    if (presentationWasPending && !m_isUpdateSessionActive) {
        askForVisibleCheck();
    }
}

UpdaterUserDriverDelegate& FrameworkUpdateService::userDriverDelegate() {
    if (!m_userDriverDelegate) {
        // The callbacks hold a guarded pointer, so one that runs after the service is gone does
        // nothing.
        const QPointer<FrameworkUpdateService> self(this);
        m_userDriverDelegate = std::make_unique<UpdaterUserDriverDelegate>(
            m_mapper,
            [self](const UpdateRelease& release) {
                if (self) {
                    self->handleScheduledUpdate(release);
                }
            },
            [self](const UpdateRelease::ID& id) {
                if (self) {
                    self->send(UpdateServiceEvent::attentionReceived(id));
                }
            },
            [self] {
                if (self) {
                    // Cleared before the event goes out, so a listener that asks at once sees no
                    // active session.
                    self->m_isUpdateSessionActive = false;
                    self->send(UpdateServiceEvent::sessionFinished());
                }
            },
            [self] {
                if (self) {
                    self->m_isUpdateSessionActive = true;
                }
            });
    }
    return *m_userDriverDelegate;
}

UpdaterDriving& FrameworkUpdateService::driver() {
    if (m_injectedDriver) {
        return *m_injectedDriver;
    }
    if (!m_liveDriver) {
        // The delegate must exist before the controller that receives its address. The members are
        // declared in the order delegate, controller, driver, so destruction takes down each user
        // before what it uses.
        UpdaterUserDriverDelegate& userDriver = userDriverDelegate();
        if (!m_updaterController) {
            m_updaterController =
                std::make_unique<UpdaterController>(false, this, &userDriver, m_configuration());
        }
        m_liveDriver = std::make_unique<StandardUpdaterDriver>(*m_updaterController);
    }
    return *m_liveDriver;
}

void FrameworkUpdateService::send(const UpdateServiceEvent& event) {
    m_events.broadcast(event);
}

// The value is stored first, so a listener that calls availability() sees what the event carries.
// An unchanged value is sent again.
void FrameworkUpdateService::setAvailability(const UpdateAvailability& availability) {
    m_availability = availability;
    send(UpdateServiceEvent::availabilityChanged(availability));
}

UpdateAvailability FrameworkUpdateService::select(const QList<UpdateRelease>& releases) const {
    return m_policy.evaluate(releases, m_currentVersion, m_entitlement.allowedChannels(), m_now());
}

void FrameworkUpdateService::commitStagedSelection() {
    if (!m_stagedSelection) {
        return;
    }
    // Copied out because the reset destroys the staged value; with it cleared first, a second
    // didFindValidUpdate() commits nothing.
    const UpdateAvailability staged = *m_stagedSelection;
    m_stagedSelection.reset();
    setAvailability(staged);
    present(staged, m_activeOrigin);
}

void FrameworkUpdateService::applySelection(const QList<UpdateRelease>& releases, UpdateCheckOrigin origin) {
    const UpdateAvailability result = select(releases);
    setAvailability(result);
    present(result, origin);
}

void FrameworkUpdateService::present(const UpdateAvailability& result, UpdateCheckOrigin origin) {
    if (origin == UpdateCheckOrigin::userInitiated) {
        presentUserInitiated(result);
    } else {
        presentScheduled(result);
    }
}

// Only an installable result leads to a window; any other also drops a presentation that was
// pending.
void FrameworkUpdateService::presentUserInitiated(const UpdateAvailability& result) {
    if (result.kind() != UpdateAvailability::Kind::installable) {
        m_pendingUserPresentation = false;
        return;
    }
    if (m_isUpdateSessionActive) {
        return;
    }
    if (m_isDiscoveryActive) {
        // The window opens when the cycle ends.
        m_pendingUserPresentation = true;
        return;
    }
    askForVisibleCheck();
}

// Repeated scheduled checks that give an equal actionable result announce it once. A result
// without an actionable update clears the memory, so finding the same release after that is
// announced again.
void FrameworkUpdateService::presentScheduled(const UpdateAvailability& result) {
    if (m_lastScheduledAvailability == result) {
        return;
    }
    m_lastScheduledAvailability =
        result.hasActionableUpdate() ? std::optional<UpdateAvailability>(result) : std::nullopt;
    if (const auto* installable = result.as<UpdateAvailability::Installable>()) {
        const UpdateRelease& release = installable->release;
        // The updater's window shows critical and information-only releases itself.
        if (!release.isCritical() && !release.isInformationOnly()) {
            send(UpdateServiceEvent::scheduledUpdateFound(release));
        }
    }
}

// The session counts as active even when no event is sent. A release that presentScheduled() still
// remembers is matched by identifier and sends nothing here, while a different one is announced.
void FrameworkUpdateService::handleScheduledUpdate(const UpdateRelease& release) {
    m_isUpdateSessionActive = true;
    if (m_lastScheduledAvailability) {
        if (const auto* installable = m_lastScheduledAvailability->as<UpdateAvailability::Installable>();
            installable && installable->release.id().rawValue() == release.id().rawValue()) {
            return;
        }
    }
    send(UpdateServiceEvent::scheduledUpdateFound(release));
}

void FrameworkUpdateService::askForVisibleCheck() {
    // Set before the driver call, so a result presented during it opens no second window. The flag
    // stays until the delegate reports the end of the session.
    m_isUpdateSessionActive = true;
    driver().checkForUpdates();
}
