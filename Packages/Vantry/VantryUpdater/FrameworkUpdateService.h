#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QDateTime>
#include <QObject>

#include "Platform/SoftwareUpdate/UpdaterConfiguration.h"
#include "Platform/SoftwareUpdate/UpdaterController.h"
#include "Platform/SoftwareUpdate/UpdaterDelegate.h"
#include "Vantry/Vantry/EventBroadcaster.h"
#include "Vantry/Vantry/UpdateService.h"
#include "Vantry/VantryUpdater/FeedReleaseMapper.h"
#include "Vantry/VantryUpdater/UpdatePolicyEngine.h"
#include "Vantry/VantryUpdater/UpdaterDriving.h"
#include "Vantry/VantryUpdater/UpdaterUserDriverDelegate.h"

// The update service over our updater. The updater fetches the feed and shows its window; the policy
// decides what is offered, and the service tells the controller what happened. The updater and its
// window are created on the first start or check, never by the creator. Main thread.
class FrameworkUpdateService : public QObject,
                               public UpdateService,
                               public Platform::SoftwareUpdate::UpdaterDelegate {
    Q_OBJECT

public:
    using Now = std::function<QDateTime()>;
    using ConfigurationSource = std::function<Platform::SoftwareUpdate::UpdaterConfiguration()>;

    FrameworkUpdateService(QString currentVersion, UpdateEntitlementSnapshot entitlement, Now now);
    // Tests hand in where the live updater's configuration comes from, or a driver of their own.
    FrameworkUpdateService(QString currentVersion, UpdateEntitlementSnapshot entitlement, Now now,
                           ConfigurationSource configuration, std::shared_ptr<UpdaterDriving> injectedDriver);
    ~FrameworkUpdateService() override;

    UpdateAvailability availability() const override { return m_availability; }
    bool isDiscoveryActive() const override { return m_isDiscoveryActive; }
    bool isUpdateSessionActive() const override { return m_isUpdateSessionActive; }
    void start() override;
    void updateEntitlement(const UpdateEntitlementSnapshot& snapshot) override;
    void checkForUpdates(UpdateCheckOrigin origin) override;
    Concurrency::AsyncStream<UpdateServiceEvent> events() override;

    // The updater's questions and reports.
    QSet<QString> allowedChannels() override;
    std::optional<Platform::SoftwareUpdate::AppcastItem>
    bestValidUpdate(const Platform::SoftwareUpdate::Appcast& appcast) override;
    void didFindValidUpdate(const Platform::SoftwareUpdate::AppcastItem& item) override;
    void didNotFindUpdate(const std::optional<Platform::SoftwareUpdate::UpdateError>& error) override;
    void didFinishUpdateCycle(Platform::SoftwareUpdate::UpdateCheckKind kind,
                              const std::optional<Platform::SoftwareUpdate::UpdateError>& error) override;

    // The updater window's delegate, made on first use.
    UpdaterUserDriverDelegate& userDriverDelegate();
    // The live updater's controller once made, for the application's own window commands and tests.
    Platform::SoftwareUpdate::UpdaterController* updaterController() const {
        return m_updaterController.get();
    }

private:
    UpdaterDriving& driver();
    void send(const UpdateServiceEvent& event);
    void setAvailability(const UpdateAvailability& availability);
    UpdateAvailability select(const QList<UpdateRelease>& releases) const;
    void commitStagedSelection();
    void applySelection(const QList<UpdateRelease>& releases, UpdateCheckOrigin origin);
    void present(const UpdateAvailability& result, UpdateCheckOrigin origin);
    void presentUserInitiated(const UpdateAvailability& result);
    void presentScheduled(const UpdateAvailability& result);
    void handleScheduledUpdate(const UpdateRelease& release);
    void askForVisibleCheck();

    UpdateAvailability m_availability = UpdateAvailability::unknown();
    bool m_isDiscoveryActive = false;
    bool m_isUpdateSessionActive = false;
    const QString m_currentVersion;
    const Now m_now;
    const FeedReleaseMapper m_mapper{};
    const UpdatePolicyEngine m_policy{};
    UpdateEntitlementSnapshot m_entitlement;
    UpdateCheckOrigin m_activeOrigin = UpdateCheckOrigin::scheduled;
    std::optional<UpdateAvailability> m_stagedSelection;
    bool m_pendingUserPresentation = false;
    std::optional<UpdateAvailability> m_lastScheduledAvailability;
    EventBroadcaster<UpdateServiceEvent> m_events{Concurrency::StreamBuffering::unbounded()};
    const std::shared_ptr<UpdaterDriving> m_injectedDriver;
    const ConfigurationSource m_configuration;
    std::unique_ptr<UpdaterUserDriverDelegate> m_userDriverDelegate;
    std::unique_ptr<Platform::SoftwareUpdate::UpdaterController> m_updaterController;
    std::unique_ptr<UpdaterDriving> m_liveDriver;
};
