/*
 * Runs the start sequence, the release-notes cycle and the forwarding of update events. The start
 * migrates old markers, starts the updates and then loads the notes. A load compares the
 * document's checksum with the stored one and either settles the state or leaves a checksum
 * pending, which is presented once the launch is ready. Loads and mark-as-read share the
 * generation counter, the marking flag and the pending and presented checksums, and they recheck
 * or guard these around each wait on the store. Back-end events arrive through one stream and
 * become state changes or broadcast events.
 */
#include "VantryController.h"

#include <utility>

#include "Platform/UserDefaults/UserDefaults.h"
#include "Vantry/Vantry/ChangelogPolicy.h"
#include "Vantry/Vantry/LegacyChangelogMigration.h"
#include "Vantry/Vantry/UserDefaultsLegacyChangelogSource.h"

namespace {

// An empty task for the paths of start that return a task without being coroutines themselves.
Concurrency::Task<void> nothingToDo() {
    co_return;
}

} // namespace

VantryController::VantryController(VantryConfiguration configuration, VantryState state,
                                   std::shared_ptr<UpdateService> updateService,
                                   std::shared_ptr<ChangelogStore> changelogStore,
                                   std::shared_ptr<LegacyChangelogSource> legacyChangelogSource,
                                   AccessDiagnostics diagnostics, VantryTimeSource timeSource,
                                   QObject* parent)
    : QObject(parent)
    , m_state(std::move(state))
    , m_configuration(std::move(configuration))
    , m_diagnostics(std::move(diagnostics))
    , m_timeSource(std::move(timeSource))
    , m_updateService(std::move(updateService))
    , m_changelogStore(std::move(changelogStore))
    , m_legacyChangelogSource(std::move(legacyChangelogSource)) {
    // Without release notes configured a missing source stays missing, and the start sequence
    // skips the migration.
    if (!m_legacyChangelogSource && m_configuration.changelog()) {
        m_legacyChangelogSource =
            std::make_shared<UserDefaultsLegacyChangelogSource>(Platform::UserDefaults::standard());
    }
}

VantryController::~VantryController() = default;

void VantryController::setState(VantryState state) {
    if (state == m_state) {
        return;
    }
    m_state = std::move(state);
    emit stateChanged();
}

Concurrency::Task<void> VantryController::start(LaunchContext launchContext) {
    if (m_didStart) {
        return nothingToDo();
    }
    // Set here and not inside the command, which may still be waiting its turn when a second call
    // comes.
    m_didStart = true;
    // The command may run after the controller is gone (it waits its turn): it checks first.
    return m_commandCoordinator->enqueue(
        [controller = QPointer<VantryController>(this), launchContext]() -> Concurrency::Task<void> {
            if (!controller) {
                return nothingToDo();
            }
            return controller->runStartSequence(launchContext).boundTo(controller.data());
        });
}

// The migration is awaited before the load because a load that finds no marker saves the bundled
// notes as read. Run the other way round, it could settle the marker before the old ones had been
// looked at.
Concurrency::Task<void> VantryController::runStartSequence(LaunchContext launchContext) {
    record(AccessDiagnosticEvent::operation(QStringLiteral("vantry.start")));
    if (m_changelogStore && m_legacyChangelogSource) {
        try {
            co_await LegacyChangelogMigration::run(m_changelogStore, m_legacyChangelogSource);
        } catch (...) {
            // A failed migration is only recorded; updates and notes still start.
            record(AccessDiagnosticEvent::failure(QStringLiteral("migration.changelog")));
        }
    }
    // Comes before the load, so waiting on the changelog store does not hold back the update back
    // end.
    startUpdates();
    co_await runLoad(launchContext);
}

Concurrency::Task<void> VantryController::loadChangelog(LaunchContext launchContext) {
    return runLoad(launchContext).boundTo(this);
}

Concurrency::Task<void> VantryController::runLoad(LaunchContext launchContext) {
    // The load is dropped, not postponed: a mark-as-read that succeeds sets the status itself.
    if (m_isMarkingChangelogRead) {
        co_return;
    }
    // Each load takes a new number. If this one takes 1 and another load raises the counter to 2
    // while it waits on the store, it finds 2 instead of 1 on resuming and leaves the state alone.
    const std::uint64_t generation = ++m_changelogOperationGeneration;
    const auto isCurrent = [this, generation] { return m_changelogOperationGeneration == generation; };

    const std::optional<ChangelogConfiguration>& changelog = m_configuration.changelog();
    // Missing configuration, store or address is an expected condition, so it ends as unavailable
    // without the failure record that failLoad writes.
    if (!changelog || !m_changelogStore || !changelog->documentURL()) {
        setChangelogDocument(std::nullopt);
        m_pendingChangelogPresentationChecksum.reset();
        m_presentedChangelogChecksum.reset();
        changeState([](VantryState& state) { state.changelog = ChangelogStatus::unavailable(); });
        co_return;
    }

    std::optional<ChangelogDocument> document;
    try {
        document =
            ChangelogDocument::load(*changelog->documentURL(), changelog->version(), changelog->title());
    } catch (...) {
        // Nothing has been awaited since the number was taken, so this failure needs no check for
        // a newer operation.
        failLoad();
        co_return;
    }

    std::optional<QString> acknowledged;
    bool failed = false;
    try {
        acknowledged = co_await m_changelogStore->acknowledgedChecksum();
        // The check comes between the read and the write: a load overtaken during the read must
        // not write its checksum after a newer operation has begun.
        if (!acknowledged && isCurrent()) {
            co_await m_changelogStore->saveAcknowledgedChecksum(document->checksum());
        }
    } catch (...) {
        // Only noted here, because an overtaken load must end silently, even when its store call
        // failed.
        failed = true;
    }
    if (!isCurrent()) {
        co_return;
    }
    if (failed) {
        failLoad();
        co_return;
    }
    if (!acknowledged) {
        // The first launch that finds no marker counts its notes as read: they are never presented.
        setChangelogDocument(document);
        m_pendingChangelogPresentationChecksum.reset();
        m_presentedChangelogChecksum.reset();
        changeState([](VantryState& state) { state.changelog = ChangelogStatus::current(); });
        co_return;
    }

    const ChangelogEvaluation evaluation = ChangelogPolicy::evaluate(document, acknowledged, launchContext,
                                                                     changelog->presentsOnRestoredLaunch());
    setChangelogDocument(document);
    // Whatever the policy returns other than unread is shown as current, and both checksums are
    // cleared.
    if (evaluation.status.kind() != ChangelogStatus::Kind::unread) {
        m_pendingChangelogPresentationChecksum.reset();
        m_presentedChangelogChecksum.reset();
        changeState([](VantryState& state) { state.changelog = ChangelogStatus::current(); });
        co_return;
    }
    const QString& checksum = document->checksum();
    if (m_presentedChangelogChecksum == checksum) {
        // Already presented in this process: never twice.
        m_pendingChangelogPresentationChecksum.reset();
        changeState(
            [&](VantryState& state) { state.changelog = ChangelogStatus::presented(document->summary()); });
        co_return;
    }
    // Listeners see unread first, then presented in a second announcement if the launch is already
    // ready.
    changeState([&](VantryState& state) { state.changelog = evaluation.status; });
    // Assigning nothing also clears a checksum left pending by an earlier load.
    m_pendingChangelogPresentationChecksum =
        evaluation.shouldPresent ? std::make_optional(checksum) : std::nullopt;
    presentPendingChangelogIfReady();
}

// The presented checksum is kept, unlike in the other resets: if the same notes load successfully
// later, they are not presented a second time.
void VantryController::failLoad() {
    setChangelogDocument(std::nullopt);
    m_pendingChangelogPresentationChecksum.reset();
    changeState([](VantryState& state) { state.changelog = ChangelogStatus::unavailable(); });
    record(AccessDiagnosticEvent::failure(QStringLiteral("changelog.load")));
}

// The launch and the load may finish in either order. Both call presentPendingChangelogIfReady,
// and the later one finds both conditions met.
void VantryController::markLaunchPresentationReady() {
    m_isLaunchPresentationReady = true;
    presentPendingChangelogIfReady();
}

void VantryController::presentPendingChangelogIfReady() {
    if (!m_isLaunchPresentationReady || !m_changelogDocument) {
        return;
    }
    const QString checksum = m_changelogDocument->checksum();
    // An empty pending value equals no checksum, so having nothing to present ends here too.
    if (m_pendingChangelogPresentationChecksum != checksum || m_presentedChangelogChecksum == checksum) {
        return;
    }
    const ChangelogSummary summary = m_changelogDocument->summary();
    // The fields and the state are settled before the broadcast. A slot that calls back in during
    // stateChanged finds nothing pending, and a reader of the event finds the state already
    // presented.
    m_pendingChangelogPresentationChecksum.reset();
    m_presentedChangelogChecksum = checksum;
    changeState([&](VantryState& state) { state.changelog = ChangelogStatus::presented(summary); });
    m_eventBroadcaster.broadcast(VantryEvent::changelogBecameAvailable(summary));
}

Concurrency::Task<void> VantryController::markChangelogAsRead() {
    return runMarkAsRead().boundTo(this);
}

Concurrency::Task<void> VantryController::runMarkAsRead() {
    if (!m_changelogDocument || !m_changelogStore || m_isMarkingChangelogRead) {
        co_return;
    }
    // While this is set new loads return at once, and a load already waiting is outdated by the
    // counter. The document therefore stays the one whose checksum is being saved.
    m_isMarkingChangelogRead = true;
    // A load waiting on the store now drops its result.
    ++m_changelogOperationGeneration;
    try {
        co_await m_changelogStore->saveAcknowledgedChecksum(m_changelogDocument->checksum());
    } catch (...) {
        // Cleared before the error goes on; left set, it would make later loads and mark-as-read
        // calls return without doing anything.
        m_isMarkingChangelogRead = false;
        throw;
    }
    ++m_changelogOperationGeneration;
    m_pendingChangelogPresentationChecksum.reset();
    m_presentedChangelogChecksum.reset();
    changeState([](VantryState& state) { state.changelog = ChangelogStatus::current(); });
    m_isMarkingChangelogRead = false;
}

void VantryController::checkForUpdates() {
    // The user may ask before the start sequence has reached this step. Whichever call comes first
    // starts the back end, and the other finds it started.
    startUpdates();
    if (m_updateService) {
        m_updateService->checkForUpdates(UpdateCheckOrigin::userInitiated);
    }
}

Concurrency::AsyncStream<VantryEvent> VantryController::events() {
    return m_eventBroadcaster.makeStream();
}

// The entitlement is given first, so it is in place for the first check. The stream is opened
// before the start because it does not replay: an event sent before it existed would be lost.
void VantryController::startUpdates() {
    if (!m_updateService || m_didStartUpdates) {
        return;
    }
    m_didStartUpdates = true;
    m_updateService->updateEntitlement(UpdateEntitlementSnapshot::standard());
    m_updateEventTask = consumeUpdateEvents(QPointer<VantryController>(this), m_updateService->events());
    m_updateService->start();
}

// Static, with a guarded pointer passed by value, so that waiting for an event does not rely on
// the controller being alive. The loop ends when the stream yields nothing.
Concurrency::Task<void>
VantryController::consumeUpdateEvents(QPointer<VantryController> controller,
                                      Concurrency::AsyncStream<UpdateServiceEvent> events) {
    while (const std::optional<UpdateServiceEvent> event = co_await events.next()) {
        // The controller may have been destroyed during the wait, so the pointer is tested after
        // each event and before its use.
        if (!controller) {
            co_return;
        }
        controller->handleUpdateServiceEvent(*event);
    }
}

// Only a changed availability is written to the state; the other cases are passed on as events and
// leave the state as it is.
void VantryController::handleUpdateServiceEvent(const UpdateServiceEvent& event) {
    if (const auto* changed = event.as<UpdateServiceEvent::AvailabilityChanged>()) {
        changeState([&](VantryState& state) { state.updates = changed->availability; });
    } else if (const auto* found = event.as<UpdateServiceEvent::ScheduledUpdateFound>()) {
        m_eventBroadcaster.broadcast(VantryEvent::scheduledUpdateFound(found->release));
    } else if (const auto* attention = event.as<UpdateServiceEvent::AttentionReceived>()) {
        m_eventBroadcaster.broadcast(VantryEvent::updateAttentionReceived(attention->releaseID));
    } else {
        // SessionFinished is the one case left here. A case added to the variant would also land
        // in this branch unless it gets a test of its own above.
        m_eventBroadcaster.broadcast(VantryEvent::updateSessionFinished());
    }
}

void VantryController::changeState(const std::function<void(VantryState&)>& change) {
    change(m_state);
    emit stateChanged();
}

// Signals only a different document, so clearing an already empty one is silent. Loads call this
// before changing the state, so listeners learn of the new document before its status.
void VantryController::setChangelogDocument(std::optional<ChangelogDocument> document) {
    if (document == m_changelogDocument) {
        return;
    }
    m_changelogDocument = std::move(document);
    emit changelogDocumentChanged();
}

void VantryController::record(const AccessDiagnosticEvent& event) const {
    // The callback may be unset; the event is then dropped.
    if (m_diagnostics.record) {
        m_diagnostics.record(event);
    }
}
