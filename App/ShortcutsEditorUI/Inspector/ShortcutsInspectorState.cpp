/*
 * Turns the comings and goings of Shortcuts processes into one status, the title and identifier of
 * the focused window, and a panel shown beside the editor. Application events come from a stream
 * and are chained through m_eventHandling, so each is finished before the next begins. An
 * activation reads the permission, makes an inspector if there is none for that process, and
 * restarts monitoring; the inspector's stream then feeds consumeWindowInfo(), which sets title and
 * identifier and shows or hides the panel. Old observation and stream must end before a new
 * consumer starts. Denied permission blocks monitoring until a check or a request finds it
 * granted.
 */
#include "ShortcutsInspectorState.h"

#include <exception>

#include "ApplicationMonitoring/WorkspaceNotificationManager.h"
#include "Concurrency/MainThread.h"
#include "Concurrency/Sleep.h"
#include "Concurrency/Worker.h"
#include "Platform/Accessibility/Accessibility.h"
#include "Platform/System/Gui/Screens.h"
#include "Platform/Workspace/Workspace.h"
#include "Plinth/CustomProtocols/Error.h"
#include "Plinth/CustomProtocols/SharedInstance.h"
#include "Plinth/Diagnosing/Log.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/PanelGeometry.h"
#include "ShortcutsEditorUI/Inspector/ShortcutsAccessibility.h"

QUILLET_LOG_COMPONENT("ShortcutsInspectorState")

using Concurrency::Task;
using Kind = WorkspaceApplicationEvent::Kind;

namespace {

// Seconds from beginMonitoring() to the first registration. With the inspector's own waits of 0.5,
// 1.0, 1.5 and 2.0 s between its five attempts, the last one starts no sooner than 5.5 s after
// monitoring began.
constexpr double registrationDelay = 0.5;

SharedInstance<ShortcutsInspectorState>& sharedSlot() {
    static SharedInstance<ShortcutsInspectorState> instance;
    return instance;
}

// Returned by reference, since setLivePanelMaker() writes through it and makeLivePanel() reads it.
EditorPanel::Maker& livePanelMaker() {
    static EditorPanel::Maker maker;
    return maker;
}

// Asked when the panel is first needed, so a state made before the application set its maker still gets
// the panel; none until then.
std::unique_ptr<EditorPanel> makeLivePanel(EditorPanel::Host host) {
    const EditorPanel::Maker& maker = livePanelMaker();
    // A null result is not remembered: panel() asks again at its next call, so a maker set later
    // still takes effect.
    return maker ? maker(std::move(host)) : nullptr;
}

Error errorOf(const std::exception& exception) {
    return Error(QStringLiteral("ShortcutsInspectorState"), 0, QString::fromUtf8(exception.what()));
}

// No application at all counts as not Shortcuts, so callers can pass the frontmost application
// unchecked and dereference it once this is true.
bool isShortcutsApp(const std::optional<Platform::RunningApplication>& app) {
    return app && app->bundleIdentifier == ShortcutsAccessibility::bundleIdentifier;
}

// Where the focused window of the application is, asked on a worker.
Task<EditorWindowFrame> readEditorWindowFrame(std::shared_ptr<Platform::Accessibility> accessibility,
                                              Platform::AXUIElement application) {
    // Named: g++ 12 destroys a lambda given to co_await as a temporary twice.
    const auto readFrame = [accessibility, application]() -> EditorWindowFrame {
        const auto window = ShortcutsAccessibility::focusedWindow(*accessibility, application);
        // No focused window gives a default frame, not an error; the caller stores it like any
        // other.
        if (!window) {
            return {};
        }
        return {ShortcutsAccessibility::position(*accessibility, *window),
                ShortcutsAccessibility::size(*accessibility, *window)};
    };
    co_return co_await Concurrency::runOnWorker(readFrame);
}

} // namespace

ShortcutsInspectorState::ShortcutsInspectorState(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
    , m_activeShortcutsWindowTitle(this, &ShortcutsInspectorState::activeShortcutsWindowTitleChanged)
    , m_activeShortcutsWindowIdentifier(this,
                                        &ShortcutsInspectorState::activeShortcutsWindowIdentifierChanged)
    , m_status(this, &ShortcutsInspectorState::statusChanged, ShortcutsInspectorStatus::idle())
    , m_floatingPanelPosition(this, &ShortcutsInspectorState::floatingPanelPositionChanged)
    , m_windowInfoTasks(this, &ShortcutsInspectorState::windowInfoTasksChanged) {
    // These three properties make up a snapshot. The panel position and the task list are left
    // out, so changing them wakes no reader of stateChanges().
    connect(this, &ShortcutsInspectorState::statusChanged, this, &ShortcutsInspectorState::snapshotChanged);
    connect(this, &ShortcutsInspectorState::activeShortcutsWindowTitleChanged, this,
            &ShortcutsInspectorState::snapshotChanged);
    connect(this, &ShortcutsInspectorState::activeShortcutsWindowIdentifierChanged, this,
            &ShortcutsInspectorState::snapshotChanged);

    // The answer comes from a worker; until then the status is idle, and a granted permission
    // leaves it so.
    m_startUpTrustCheck = checkAccessibilityPermissions();
    m_statusObservation.start(this, &ShortcutsInspectorState::statusChanged, this, [this] {
        if (m_dependencies.statusDidChange) {
            m_dependencies.statusDidChange();
        }
    });
    // Reading from now on, so a Shortcuts activation is never held back waiting for a consumer and none
    // is missed; the app already running is looked at in the next turn.
    setupApplicationEventObserver();
    m_initialStateTask = Concurrency::mainThreadTask([this] {
                             return checkInitialApplicationState().boundTo(this);
                         }).boundTo(this);
}

// The inspector is torn down explicitly because a reread() under way may still share it: dropping
// this pointer alone would then leave its observation and stream running.
ShortcutsInspectorState::~ShortcutsInspectorState() {
    m_applicationStateTask.cancel();
    cancelWindowInfoTasks();
    if (m_shortcutsAppInspector) {
        m_shortcutsAppInspector->tearDown();
    }
}

ShortcutsInspectorState& ShortcutsInspectorState::shared() {
    return *sharedSlot().get([] {
        return std::make_unique<ShortcutsInspectorState>(Dependencies{WorkspaceNotificationManager::shared(),
                                                                      Platform::Workspace::shared(),
                                                                      Platform::Accessibility::shared(),
                                                                      Platform::System::Screens::shared(),
                                                                      {},
                                                                      makeLivePanel});
    });
}

void ShortcutsInspectorState::setLivePanelMaker(EditorPanel::Maker maker) {
    livePanelMaker() = std::move(maker);
}

void ShortcutsInspectorState::resetSharedForTesting() {
    sharedSlot().reset();
}

InspectorSnapshot ShortcutsInspectorState::snapshot() const {
    return {status(), activeShortcutsWindowIdentifier(), activeShortcutsWindowTitle()};
}

// The default is worked out at each call and not stored, so until a position is set it follows the
// main screen of the moment.
QPointF ShortcutsInspectorState::floatingPanelPosition() const {
    if (const auto& saved = m_floatingPanelPosition.get()) {
        return *saved;
    }
    return PanelGeometry::defaultPosition(m_dependencies.screens->mainScreen());
}

void ShortcutsInspectorState::setFloatingPanelPosition(QPointF position) {
    m_floatingPanelPosition.set(position);
}

// The Setup page checks every second: the permission is logged when it changes, not at each check.
Task<void> ShortcutsInspectorState::checkAccessibilityPermissions() {
    return readAndApplyTrust().boundTo(this);
}

// Callers that await this find the status already updated when they resume; handleActivation()
// relies on that and looks at the status, not at a returned answer.
Task<void> ShortcutsInspectorState::readAndApplyTrust() {
    const auto readTrust = [accessibility = m_dependencies.accessibility] {
        return accessibility->isProcessTrusted();
    };
    const bool trusted = co_await Concurrency::runOnWorker(readTrust);
    applyTrust(trusted);
}

// Touches the status alone. A granted permission changes permissionDenied to idle and leaves
// monitoring as it is; a missing one turns any other status into permissionDenied.
void ShortcutsInspectorState::applyTrust(bool trusted) {
    const bool wasDenied = status() == ShortcutsInspectorStatus::permissionDenied();
    if (trusted) {
        if (wasDenied) {
            m_status.set(ShortcutsInspectorStatus::idle());
            QLOG_INFO(QStringLiteral("Accessibility permissions granted"));
        }
        return;
    }
    if (!wasDenied) {
        m_status.set(ShortcutsInspectorStatus::permissionDenied());
        QLOG_INFO(QStringLiteral("Accessibility permissions not granted"));
    }
}

// Asks on the calling thread, unlike checkAccessibilityPermissions(), so the status is settled
// when this returns.
void ShortcutsInspectorState::requestAccessibilityPermissions() {
    if (!m_dependencies.accessibility->isProcessTrustedWithOptions(true)) {
        m_status.set(ShortcutsInspectorStatus::permissionDenied());
        QLOG_WARNING(QStringLiteral("Accessibility permissions denied"));
        return;
    }
    m_status.set(ShortcutsInspectorStatus::idle());
    QLOG_INFO(QStringLiteral("Accessibility permissions granted via request"));
    const auto frontmost = m_dependencies.workspace->frontmostApplication();
    // An activation that came while the permission was denied was dropped by handleActivation().
    // Without this look at the frontmost application, a Shortcuts already in front would go
    // unfollowed until it was activated again.
    if (isShortcutsApp(frontmost)) {
        QLOG_INFO(QStringLiteral("Starting monitoring for currently active Shortcuts app"));
        startMonitoring(*frontmost);
    }
}

// Each call makes its own stream and observation, so readers don't take snapshots from one
// another. The work starts in a later turn, by which time the state may be gone; hence the guarded
// pointer.
Concurrency::AsyncStream<InspectorSnapshot> ShortcutsInspectorState::stateChanges() {
    auto [stream, continuation] = Concurrency::AsyncStream<InspectorSnapshot>::make();
    auto observation = std::make_shared<Concurrency::RearmingObservation>();
    const QPointer<ShortcutsInspectorState> self(this);
    Concurrency::mainThreadTask([self, continuation, observation] {
        if (!self) {
            return;
        }
        // The present state goes out before the observation starts, so a new reader need not wait
        // for a change to learn it.
        continuation.yield(self->snapshot());
        // One snapshot per turn with changes, taken after them.
        observation->start(self.data(), &ShortcutsInspectorState::snapshotChanged, self.data(),
                           [self, continuation] {
                               if (self) {
                                   continuation.yield(self->snapshot());
                               }
                           });
    });
    // The observation lives as long as somebody reads the stream.
    continuation.onTermination([observation](Concurrency::StreamTermination) { observation->stop(); });
    return stream;
}

// Makes the panel at the first call and keeps ownership; the returned pointer is borrowed. It is
// null when there is no maker or the maker gave nothing, so callers test it each time. The
// callbacks capture this object, which owns the panel they are given to.
EditorPanel* ShortcutsInspectorState::panel() {
    if (!m_floatingPanel && m_dependencies.makePanel) {
        m_floatingPanel = m_dependencies.makePanel(
            {[this] { return floatingPanelPosition(); },
             [this](QPointF position) { setFloatingPanelPosition(position); },
             [this] { return editorWindowFrame(); }, [this] { m_editorLentKeyboardToPanel = true; }});
    }
    return m_floatingPanel.get();
}

void ShortcutsInspectorState::setupApplicationEventObserver() {
    // The former reader is cancelled first, so two loops don't go on handling events side by side.
    m_applicationStateTask.cancel();
    m_applicationStateTask = consumeApplicationEvents().boundTo(this);
}

Task<void> ShortcutsInspectorState::consumeApplicationEvents() {
    // Held here, so the stream outlives a manager replaced meanwhile.
    const auto manager = m_dependencies.workspaceManager;
    try {
        while (auto event = co_await manager->shortcutsUpdatesStream().next()) {
            // Cancellation is noticed once the wait for an event returns; the event that ended the
            // wait is then dropped.
            if (Concurrency::isCancelled()) {
                QLOG_INFO(QStringLiteral("Application state monitoring task cancelled"));
                co_return;
            }
            // Taken at once, handled in turn: a handling that waits for an answer never holds back the
            // events of the other applications behind this one.
            m_eventHandling = handleAfter(m_eventHandling, *event).boundTo(this);
        }
    } catch (const std::exception& exception) {
        // An exception ends this loop; reading resumes if setupApplicationEventObserver() is
        // called again.
        QLOG_ERROR_WITH(errorOf(exception), QStringLiteral("Application state monitoring failed"));
    }
}

Task<void> ShortcutsInspectorState::checkInitialApplicationState() {
    const auto frontmost = m_dependencies.workspace->frontmostApplication();
    if (isShortcutsApp(frontmost)) {
        QLOG_INFO(QStringLiteral("Shortcuts is already active at startup - beginning monitoring"));
        // Queued like an event from the stream: anything that arrived before this turn is handled
        // first, and later events wait for this one.
        m_eventHandling = handleAfter(m_eventHandling, {Kind::appActivated, *frontmost}).boundTo(this);
    } else if (const auto running = ShortcutsAccessibility::runningShortcutsApp(*m_dependencies.workspace)) {
        QLOG_INFO(QStringLiteral("Shortcuts is running but not active at startup"));
        // Treated as a launch, this makes an inspector ready but starts no monitoring; that waits
        // for the activation.
        m_eventHandling = handleAfter(m_eventHandling, {Kind::appLaunched, *running}).boundTo(this);
    }
    co_await m_eventHandling.untilFinished();
}

// Links one event behind the one before. If a deactivation arrives while an activation still waits
// for the permission, it runs after beginMonitoring() and stops it; without the chain it would run
// first, and monitoring would start for an application no longer in front.
Task<void> ShortcutsInspectorState::handleAfter(Task<void> previous, WorkspaceApplicationEvent event) {
    if (previous.isValid()) {
        co_await previous.untilFinished();
    }
    co_await handleApplicationEvent(std::move(event)).untilFinished();
}

// Events of another Shortcuts process than the one followed leave it alone, but for its activation: the
// editor in front is the one followed.
Task<void> ShortcutsInspectorState::handleApplicationEvent(WorkspaceApplicationEvent event) {
    switch (event.kind) {
    case Kind::appLaunched:
        // An inspector that exists is kept, even if it follows another process; a launch alone
        // doesn't switch.
        if (!m_shortcutsAppInspector) {
            QLOG_INFO(QStringLiteral("Creating inspector for launched Shortcuts app"));
            setShortcutsAppInspector(makeInspector(event.application));
        }
        break;
    case Kind::appActivated:
        co_await handleActivation(event.application);
        break;
    case Kind::appDeactivated:
        // Without an inspector the event is still handled: that hides the panel and returns the
        // status to idle, unless permission is denied.
        if (!m_shortcutsAppInspector || isFollowing(event.application)) {
            handleShortcutsDeactivated();
        }
        break;
    case Kind::appTerminated:
        if (!m_shortcutsAppInspector || isFollowing(event.application)) {
            cleanup();
        }
        break;
    }
}

Task<void> ShortcutsInspectorState::handleActivation(Platform::RunningApplication app) {
    // Read afresh at each activation, since the permission can change while the program runs. If
    // it was granted meanwhile, the status goes from permissionDenied to idle here and the
    // activation carries on.
    co_await readAndApplyTrust();
    if (status() == ShortcutsInspectorStatus::permissionDenied()) {
        QLOG_WARNING(QStringLiteral("Shortcuts activated but accessibility permissions not granted"));
        co_return;
    }
    if (m_shortcutsAppInspector && !isFollowing(app)) {
        QLOG_INFO(QStringLiteral("Following another Shortcuts process in front"));
        // The consumers are cancelled before tearDown() finishes their stream, so records of the
        // old process still waiting in it are not applied. With the pointer cleared, the next step
        // makes an inspector for the new process.
        cancelWindowInfoTasks();
        m_shortcutsAppInspector->tearDown();
        setShortcutsAppInspector(nullptr);
    }
    if (!m_shortcutsAppInspector) {
        QLOG_INFO(QStringLiteral("Creating inspector for activated Shortcuts app (no existing inspector)"));
        setShortcutsAppInspector(makeInspector(app));
    }
    beginMonitoring(app);
}

// False also when there is no inspector, which is why the event handler tests for that case
// separately.
bool ShortcutsInspectorState::isFollowing(const Platform::RunningApplication& app) const {
    return m_shortcutsAppInspector && m_shortcutsAppInspector->app().isSameApplication(app);
}

void ShortcutsInspectorState::startMonitoring(const Platform::RunningApplication& app) {
    // Right after the user's request, which read the permission the same way.
    applyTrust(m_dependencies.accessibility->isProcessTrusted());
    if (status() == ShortcutsInspectorStatus::permissionDenied() ||
        !m_dependencies.accessibility->isProcessTrusted()) {
        QLOG_WARNING(QStringLiteral("Cannot start monitoring: accessibility permissions not granted"));
        return;
    }
    beginMonitoring(app);
}

void ShortcutsInspectorState::beginMonitoring(const Platform::RunningApplication& app) {
    // Kept, so that deactivation and termination stop this inspector as well.
    if (!m_shortcutsAppInspector) {
        setShortcutsAppInspector(makeInspector(app));
    }
    const std::shared_ptr<ShortcutsAppInspector> inspector = m_shortcutsAppInspector;
    // Clears the inspector's observing flag as well. If it stayed set, the delayed step below
    // would take the inspector for registered and skip it.
    inspector->stopObserving();
    // Ends the loop of the previous consumer and lets windowInfoUpdates() make a fresh stream.
    // This has to come before consumeWindowInfo() is started, or the new consumer would be reading
    // the stream about to be finished.
    inspector->finishWindowInfoStream();

    QList<Task<void>> tasks = windowInfoTasks();
    // Keeps the list from growing with each activation. The consumer whose stream was just
    // finished may not have ended yet; it is then dropped at a later restart.
    tasks.removeIf([](const Task<void>& task) { return task.isFinished(); });
    tasks.append(consumeWindowInfo(inspector).boundTo(this));
    m_windowInfoTasks.set(std::move(tasks));

    // Held weakly: an inspector released meanwhile is not registered again.
    const std::weak_ptr<ShortcutsAppInspector> weakInspector = inspector;
    Concurrency::delayedTask(registrationDelay, [weakInspector] {
        const auto found = weakInspector.lock();
        // Two activations within the delay both get here. Once the first has registered, the
        // second does nothing; if that registration is still running, addNotifications() cancels
        // it and begins again. An inspector whose observer could not be made is passed over.
        if (found && !found->isObserving() && found->axApp() && found->axObserver()) {
            // A retry left over would later call addNotifications() with its own higher count and
            // cut this fresh series of attempts short.
            found->cancelRetry();
            found->addNotifications(ShortcutsAppInspector::firstAttempt, ShortcutsAppInspector::mostAttempts);
        }
    });
    // Set at once, before the notifications are registered. The first record follows a successful
    // registration, which reads the focused window itself.
    m_status.set(ShortcutsInspectorStatus::monitoring());
}

Task<void> ShortcutsInspectorState::consumeWindowInfo(std::shared_ptr<ShortcutsAppInspector> inspector) {
    const ShortcutsAppInspector::WindowInfoStream stream = inspector->windowInfoUpdates();
    // The stream is what this task needs; the inspector may go meanwhile.
    const std::optional<Platform::AXUIElement> application = inspector->axApp();
    inspector.reset();
    const auto cancelled = [] {
        if (Concurrency::isCancelled()) {
            QLOG_INFO(QStringLiteral("Window info monitoring task cancelled for inspector"));
            return true;
        }
        return false;
    };
    try {
        // The loop ends normally when the inspector finishes its stream, in tearDown(), at a
        // restart or on destruction.
        while (auto info = co_await stream.next()) {
            if (cancelled()) {
                co_return;
            }
            // While the panel holds the keyboard, or hands it back, the editor has no focused window: the
            // workflow edited beside the panel stays, and with it the panel's form.
            if (m_editorLentKeyboardToPanel && *info == WindowInfo::noFocusedWindow()) {
                continue;
            }
            // A read from before the panel took the keyboard can arrive while it still holds it: only a read
            // once the panel has given the keyboard back shows the editor focused again.
            if (!panel() || !panel()->hasKeyboard()) {
                m_editorLentKeyboardToPanel = false;
            }
            // A new title with the old identifier suggests the identifier is lagging: with
            // workflow A open, a record may already carry B's title but still A's identifier. The
            // time noted here makes reread() wait before it relies on the identifier. The
            // comparison must come before the two assignments below, which overwrite the old
            // values.
            if (info->hasFullscreenButton && info->identifier == activeShortcutsWindowIdentifier() &&
                info->title != activeShortcutsWindowTitle()) {
                m_identitySettlesAt =
                    Concurrency::clock().now() + Concurrency::durationFromSeconds(identitySettleSeconds);
            }
            m_activeShortcutsWindowTitle.set(info->title);
            m_activeShortcutsWindowIdentifier.set(info->identifier);
            // A window without a full-screen button is not taken for an editor: its title and
            // identifier are published, but the panel goes away.
            if (!info->hasFullscreenButton) {
                hidePanel();
                continue;
            }
            // Placed beside the editor window when it comes on screen: where that window is, is asked first.
            if (!panel() || !panel()->isShown()) {
                // Without an application element the frame read last is kept.
                if (application) {
                    m_editorWindowFrame =
                        co_await readEditorWindowFrame(m_dependencies.accessibility, *application);
                }
                // Checked again because the wait above may have spanned a deactivation. That has
                // already hidden the panel, and going on would bring it back over another
                // application.
                if (cancelled()) {
                    co_return;
                }
            }
            if (EditorPanel* shown = panel()) {
                shown->show();
            }
        }
    } catch (const std::exception& exception) {
        // Ends this consumer alone; the next beginMonitoring() starts another.
        QLOG_ERROR_WITH(errorOf(exception), QStringLiteral("Window info monitoring failed for inspector"));
    }
}

std::shared_ptr<ShortcutsAppInspector>
ShortcutsInspectorState::makeInspector(const Platform::RunningApplication& app) {
    // The shared pointer must exist before the setup call: setupAccessibilityElements() hands
    // weak_from_this() to the observer registry, which would be empty inside the constructor.
    auto inspector = std::make_shared<ShortcutsAppInspector>(app, m_dependencies.accessibility);
    inspector->setupAccessibilityElements();
    return inspector;
}

void ShortcutsInspectorState::setShortcutsAppInspector(std::shared_ptr<ShortcutsAppInspector> inspector) {
    m_shortcutsAppInspector = std::move(inspector);
    emit shortcutsAppInspectorChanged();
}

// Cancelling doesn't stop a consumer on the spot; it ends at its next check after a wait. The list
// is emptied at once all the same.
void ShortcutsInspectorState::cancelWindowInfoTasks() {
    for (const Task<void>& task : windowInfoTasks()) {
        task.cancel();
    }
    m_windowInfoTasks.set({});
}

// A denied permission stays denied: only a check may lift it.
void ShortcutsInspectorState::handleShortcutsDeactivated() {
    cancelWindowInfoTasks();
    if (m_shortcutsAppInspector) {
        // Stopped, not torn down: the inspector keeps its elements, and title and identifier stay
        // as they were, so the next activation of the same process can resume with it.
        m_shortcutsAppInspector->stopObserving();
    }
    hidePanel();
    if (status() != ShortcutsInspectorStatus::permissionDenied()) {
        m_status.set(ShortcutsInspectorStatus::idle());
    }
}

void ShortcutsInspectorState::cleanup() {
    QLOG_INFO(QStringLiteral("Cleaning up shortcuts inspector on app termination"));
    cancelWindowInfoTasks();
    if (m_shortcutsAppInspector) {
        m_shortcutsAppInspector->tearDown();
        // Let go so that the next launch finds no inspector and makes one for the new process.
        setShortcutsAppInspector(nullptr);
    }
    hidePanel();
    if (status() != ShortcutsInspectorStatus::permissionDenied()) {
        m_status.set(ShortcutsInspectorStatus::idle());
    }
    // Cleared after the consumers are cancelled. Unlike a deactivation, a termination leaves no
    // window these could still describe.
    m_activeShortcutsWindowTitle.set(QString());
    m_activeShortcutsWindowIdentifier.set(std::nullopt);
}

void ShortcutsInspectorState::hidePanel() {
    // Reset on every hide; left set, it would make consumeWindowInfo() skip the next record
    // without a focused window as if the panel still had the keyboard.
    m_editorLentKeyboardToPanel = false;
    if (EditorPanel* hidden = panel()) {
        hidden->orderOut();
    }
}

// The frame read when the panel was last about to be shown, not a live one: the panel's host
// callback gets an answer without waiting for the other application.
EditorWindowFrame ShortcutsInspectorState::editorWindowFrame() const {
    return m_editorWindowFrame;
}

Task<std::optional<QString>> ShortcutsInspectorState::rereadActiveWorkflowIdentifier() {
    return reread().boundTo(this);
}

Task<std::optional<QString>> ShortcutsInspectorState::reread() {
    // If the identifier settles at 10.0 s and it is now 9.7 s, this waits 0.3 s; at 10.2 s the
    // difference is negative and the read starts at once.
    const Concurrency::Duration unsettled = m_identitySettlesAt - Concurrency::clock().now();
    if (unsettled > Concurrency::Duration::zero()) {
        co_await Concurrency::sleep(std::chrono::duration<double>(unsettled).count());
    }
    // Taken after the wait, during which the followed process may have changed, and held so that
    // the inspector outlives the read.
    const std::shared_ptr<ShortcutsAppInspector> inspector = m_shortcutsAppInspector;
    if (!inspector || status() != ShortcutsInspectorStatus::monitoring()) {
        co_return std::nullopt;
    }
    // This read is published on the inspector's stream too, so consumeWindowInfo() also gets the
    // record.
    const WindowInfo info = co_await inspector->refreshWindowInfo();
    // The same rule as in consumeWindowInfo(): while the panel has borrowed the keyboard, the last
    // known identifier stands.
    if (m_editorLentKeyboardToPanel && info == WindowInfo::noFocusedWindow()) {
        co_return activeShortcutsWindowIdentifier();
    }
    if (!info.hasFullscreenButton) {
        co_return std::nullopt;
    }
    // May be empty for an editor window that reports no identifier, so an empty answer doesn't
    // tell the caller which case it was.
    co_return info.identifier;
}
