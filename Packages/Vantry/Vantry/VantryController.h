#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>

#include "Concurrency/AsyncStream.h"
#include "Concurrency/Task.h"
#include "Vantry/Vantry/AccessDiagnostics.h"
#include "Vantry/Vantry/ChangelogDocument.h"
#include "Vantry/Vantry/ChangelogStore.h"
#include "Vantry/Vantry/CommandCoordinator.h"
#include "Vantry/Vantry/EventBroadcaster.h"
#include "Vantry/Vantry/LaunchContext.h"
#include "Vantry/Vantry/LegacyChangelogSource.h"
#include "Vantry/Vantry/UpdateService.h"
#include "Vantry/Vantry/VantryConfiguration.h"
#include "Vantry/Vantry/VantryEvent.h"
#include "Vantry/Vantry/VantryState.h"
#include "Vantry/Vantry/VantryTimeSource.h"

// The application's one way to the release-notes and update service: loads the bundled notes at start,
// decides whether they are unread and presented, records their acknowledgement, starts the update back
// end and turns its events into state and events of its own. Main thread only.
//
// A load and a mark-as-read may interleave at the store's suspensions: a generation counter makes a load
// that a mark-as-read overtook drop its result, and no load runs while a mark-as-read is under way.
class VantryController : public QObject {
    Q_OBJECT

public:
    // Without a legacy source but with release notes configured, the legacy markers are read from the
    // standard settings. A missing update service switches update handling off; a missing store makes
    // the release notes unavailable.
    VantryController(VantryConfiguration configuration, VantryState state,
                     std::shared_ptr<UpdateService> updateService,
                     std::shared_ptr<ChangelogStore> changelogStore,
                     std::shared_ptr<LegacyChangelogSource> legacyChangelogSource,
                     AccessDiagnostics diagnostics, VantryTimeSource timeSource, QObject* parent = nullptr);
    ~VantryController() override;

    const VantryState& state() const { return m_state; }
    // Announces only a different state.
    void setState(VantryState state);
    // The notes last loaded; nothing before a load or after a failed one.
    const std::optional<ChangelogDocument>& changelogDocument() const { return m_changelogDocument; }
    const VantryConfiguration& configuration() const { return m_configuration; }
    const VantryTimeSource& timeSource() const { return m_timeSource; }

    // Once per controller: the legacy-marker migration, the update back end, then the release notes, as
    // one command of the coordinator. A second call returns at once, even while the first runs.
    Concurrency::Task<void> start(LaunchContext launchContext);
    // The launch has finished: unread notes waiting for it are presented now (or when their load ends).
    void markLaunchPresentationReady();
    // Stores the shown notes' checksum as read. The store's error reaches the caller, and the state stays.
    Concurrency::Task<void> markChangelogAsRead();
    // Starts the update back end if needed, then asks it for a check the user started.
    void checkForUpdates();
    // A stream of its own, from now on, keeping the 32 newest undelivered events.
    Concurrency::AsyncStream<VantryEvent> events();

    // Loads and evaluates the notes again; the start does this once.
    Concurrency::Task<void> loadChangelog(LaunchContext launchContext);

signals:
    void stateChanged();
    void changelogDocumentChanged();

private:
    Concurrency::Task<void> runStartSequence(LaunchContext launchContext);
    Concurrency::Task<void> runLoad(LaunchContext launchContext);
    Concurrency::Task<void> runMarkAsRead();
    void presentPendingChangelogIfReady();
    void startUpdates();
    void handleUpdateServiceEvent(const UpdateServiceEvent& event);
    static Concurrency::Task<void> consumeUpdateEvents(QPointer<VantryController> controller,
                                                       Concurrency::AsyncStream<UpdateServiceEvent> events);

    // Writes of one field always announce the whole state, even when the value stays.
    void changeState(const std::function<void(VantryState&)>& change);
    void setChangelogDocument(std::optional<ChangelogDocument> document);
    void failLoad();
    void record(const AccessDiagnosticEvent& event) const;

    VantryState m_state;
    std::optional<ChangelogDocument> m_changelogDocument;
    VantryConfiguration m_configuration;
    bool m_isLaunchPresentationReady = false;
    std::optional<QString> m_pendingChangelogPresentationChecksum;
    std::optional<QString> m_presentedChangelogChecksum;
    AccessDiagnostics m_diagnostics;
    VantryTimeSource m_timeSource;
    std::shared_ptr<CommandCoordinator> m_commandCoordinator = std::make_shared<CommandCoordinator>();
    std::shared_ptr<UpdateService> m_updateService;
    std::shared_ptr<ChangelogStore> m_changelogStore;
    std::shared_ptr<LegacyChangelogSource> m_legacyChangelogSource;
    bool m_didStart = false;
    std::uint64_t m_changelogOperationGeneration = 0;
    bool m_isMarkingChangelogRead = false;
    EventBroadcaster<VantryEvent> m_eventBroadcaster;
    Concurrency::Task<void> m_updateEventTask;
    bool m_didStartUpdates = false;
};
