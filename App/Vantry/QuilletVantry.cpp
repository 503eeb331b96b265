/*
 * Connects the release-notes and update controller to this application's windows, settings and
 * Dock icon. start first settles the stored changelog marker, then begins to consume events, and
 * last starts the controller; its events come back through handle, which opens What's New or
 * applies the Dock-icon rule. The same rule runs shortly after What's New closes. The shared
 * instance is built on demand and dropped as the event loop ends, so the callbacks hold it through
 * guarded pointers.
 */
#include "QuilletVantry.h"

#include <utility>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

#include "Concurrency/Sleep.h"
#include "DesktopUI/DockIcon.h"
#include "Platform/Bundle/Bundle.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "Plinth/AppDetails/AppDetails.h"
#include "Plinth/CustomProtocols/ErrorException.h"
#include "Plinth/ErrorTracking/ErrorTrackingManager.h"
#include "Plinth/Localization/Localized.h"
#include "Vantry/Vantry/ChangelogDocument.h"
#include "Vantry/Vantry/UserDefaultsChangelogStore.h"
#include "Vantry/VantryUpdater/FrameworkUpdateService.h"

namespace {

// The window's own close ends before the rule looks at the windows.
constexpr double dockIconDelay = 0.1;

std::unique_ptr<QuilletVantry>& sharedInstance() {
    static std::unique_ptr<QuilletVantry> instance;
    return instance;
}

// Reports a hidden main window until the shell sets a source, so the Dock-icon rule can be asked
// before then.
std::function<bool()>& mainWindowVisibility() {
    static std::function<bool()> isVisible = [] { return false; };
    return isVisible;
}

const QUrl appIconURL(QStringLiteral("qrc:/qt/qml/UI/MainWindow/Images/appIcon.svg"));

} // namespace

QuilletVantry::QuilletVantry(Environment environment, QObject* parent)
    : QObject(parent)
    , m_defaults(std::move(environment.defaults))
    , m_appIcon(std::move(environment.appIcon))
    , m_isMainWindowVisible(std::move(environment.isMainWindowVisible)) {
    m_controller = std::make_unique<VantryController>(
        std::move(environment.configuration), VantryState::initial(), std::move(environment.updateService),
        std::move(environment.changelogStore), nullptr, AccessDiagnostics::disabled(),
        VantryTimeSource::live());
    QPointer<QuilletVantry> self(this);
    m_changelogWindowController = std::make_unique<VantryChangelogWindowController>(
        m_controller.get(), m_appIcon,
        [] {
            // Shown directly, without the rule: the window that is opening is reason enough for
            // the icon.
            DockIcon::show();
            // The window comes to the front even when another application is active.
        },
        [self] {
            // The rule reads the windows when the delay ends, not when it begins. A What's New
            // window reopened within that tenth of a second therefore keeps the icon. The glue may
            // be gone by then, hence the check.
            Concurrency::delayedTask(dockIconDelay, [self] {
                if (self) {
                    self->updateDockIconVisibility();
                }
            });
        });
}

QuilletVantry::~QuilletVantry() {
    // The window goes before the controller whose notes it shows.
    m_changelogWindowController.reset();
}

QuilletVantry& QuilletVantry::shared() {
    // A reference to the slot, so the assignment below fills it. After the reset at quitting, a
    // further call would build a second instance; existing() does not.
    auto& instance = sharedInstance();
    if (!instance) {
        Environment environment{
            makeConfiguration(), nullptr, nullptr, Platform::UserDefaults::standard(), appIconURL, [] {
                // Looks the source up at each call, so one set after this instance was built still
                // takes effect.
                return mainWindowVisibility()();
            }};
        // Refers into the environment, so it may be used only until the environment is moved into
        // the new instance.
        const AppIdentity& app = environment.configuration.app();
        environment.updateService = std::make_shared<FrameworkUpdateService>(
            app.buildVersion(), UpdateEntitlementSnapshot::standard(),
            [] { return QDateTime::currentDateTimeUtc(); });
        environment.changelogStore =
            std::make_shared<UserDefaultsChangelogStore>(Platform::UserDefaults::standard(), changelogKey);
        instance = std::make_unique<QuilletVantry>(std::move(environment));
        // Ended as the event loop ends, while the input method and the window system still serve the
        // window's items.
        if (QCoreApplication* application = QCoreApplication::instance()) {
            // The instance is the context of the connection: if it is destroyed earlier, the
            // connection goes with it, and the next instance makes its own.
            QObject::connect(application, &QCoreApplication::aboutToQuit, instance.get(),
                             [] { sharedInstance().reset(); });
        }
    }
    return *instance;
}

QuilletVantry* QuilletVantry::existing() {
    return sharedInstance().get();
}

void QuilletVantry::resetSharedForTesting() {
    sharedInstance().reset();
}

void QuilletVantry::setMainWindowVisibility(std::function<bool()> isMainWindowVisible) {
    // The function must be callable: the shared instance wraps it in a lambda, so the rule's test
    // for an empty function does not see this one.
    mainWindowVisibility() = std::move(isMainWindowVisible);
}

std::optional<QUrl> QuilletVantry::changelogResourceURL() {
    if (const auto path = Platform::Bundle::main().resourcePath(QStringLiteral("Changelog-Production.md"))) {
        return QUrl::fromLocalFile(*path);
    }
    return std::nullopt;
}

VantryConfiguration QuilletVantry::makeConfiguration() {
    std::optional<QUrl> fullReleaseNotes;
    // An empty entry counts as none; otherwise the configuration would carry an empty address
    // instead of no address.
    if (const auto address = Platform::Bundle::main().infoText(QStringLiteral("QuilletVersionHistoryURL"));
        address && !address->isEmpty()) {
        fullReleaseNotes = QUrl(*address);
    }
    return VantryConfiguration(
        AppIdentity(AppDetails::appName(), AppDetails::bundleIdentifier(), AppDetails::version(),
                    AppDetails::buildNumber()),
        DistributionTrack::production, ApplicationPresentationStyle::menuBar,
        ChangelogConfiguration(
            changelogResourceURL(), AppDetails::version(),
            localized("changelog.window.title", "What's New",
                      "Title of the Quillet changelog window supplied to Vantry. It introduces "
                      "the release notes for the current app version."),
            fullReleaseNotes, false));
}

VantryUIConfiguration QuilletVantry::uiConfiguration() {
    // The actions can be kept by the interface for longer than the glue lives; they then do
    // nothing.
    QPointer<QuilletVantry> self(this);
    return {m_controller->configuration().app().name(), m_appIcon,
            VantryUIActions{[self] {
                                if (self) {
                                    self->m_controller->checkForUpdates();
                                }
                            },
                            [self] {
                                if (self) {
                                    self->m_changelogWindowController->show();
                                }
                            }}};
}

Concurrency::Task<void> QuilletVantry::start(LaunchContext launchContext) {
    if (m_didStart) {
        co_return;
    }
    // Set before the first wait, so a second call made while the controller is still starting
    // returns too.
    m_didStart = true;
    emit didStartChanged();
    try {
        migrateLegacyChangelogChecksum();
    } catch (const ErrorException& exception) {
        // A marker that could not be replaced is reported but does not stop the launch.
        ErrorTrackingManager::capture(exception.error(), {});
    }
    // The stream is taken before the controller starts, so events from the start itself already
    // have a follower.
    startEventTask();
    co_await m_controller->start(launchContext).boundTo(this);
}

void QuilletVantry::migrateLegacyChangelogChecksum() const {
    const std::optional<ChangelogConfiguration>& changelog = m_controller->configuration().changelog();
    if (!changelog || !changelog->documentURL()) {
        return;
    }
    const std::optional<QString> stored = m_defaults->stringForKey(changelogKey);
    // The comparison is exact and respects case: "b8397b56" is replaced, while "B8397B56" stays
    // and counts as a marker for other notes.
    if (!stored || *stored != legacyChangelogChecksum) {
        return;
    }
    const ChangelogDocument document = ChangelogDocument::load(
        *changelog->documentURL(), m_controller->configuration().app().displayVersion(),
        QStringLiteral("What's New"));
    // Written under the key the shared instance's changelog store also uses. The controller, which
    // starts later, then finds the bundled notes already read and does not open the window for
    // them.
    m_defaults->set(document.checksum(), changelogKey);
}

void QuilletVantry::startEventTask() {
    if (m_eventTask) {
        return;
    }
    // consumeEvents is static and gets a guarded pointer, so the waiting coroutine does not depend
    // on a living glue.
    m_eventTask = consumeEvents(QPointer<QuilletVantry>(this), m_controller->events());
}

Concurrency::Task<void> QuilletVantry::consumeEvents(QPointer<QuilletVantry> glue,
                                                     Concurrency::AsyncStream<VantryEvent> events) {
    while (const std::optional<VantryEvent> event = co_await events.next()) {
        // The glue can be destroyed during the wait for an event, so this is checked anew after
        // each one.
        if (!glue) {
            co_return;
        }
        glue->handle(*event);
    }
}

void QuilletVantry::handle(const VantryEvent& event) {
    switch (event.kind()) {
    case VantryEvent::Kind::changelogBecameAvailable:
        m_changelogWindowController->show();
        return;
    case VantryEvent::Kind::updateSessionFinished:
        // Works both ways: an icon shown during the session is hidden again unless one of the two
        // windows is visible.
        updateDockIconVisibility();
        return;
    case VantryEvent::Kind::scheduledUpdateFound:
    case VantryEvent::Kind::updateAttentionReceived:
        return;
    }
}

void QuilletVantry::updateDockIconVisibility() const {
    // An environment without a visibility function counts as a hidden main window; What's New
    // alone then decides.
    if ((m_isMainWindowVisible && m_isMainWindowVisible()) || m_changelogWindowController->isVisible()) {
        DockIcon::show();
    } else {
        DockIcon::hide();
    }
}
