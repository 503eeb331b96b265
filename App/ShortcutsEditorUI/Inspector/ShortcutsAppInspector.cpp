#include "ShortcutsAppInspector.h"

#include <array>

#include "Concurrency/MainThread.h"
#include "Concurrency/Sleep.h"
#include "Concurrency/Worker.h"
#include "Platform/Accessibility/AXNames.h"
#include "Plinth/Diagnosing/Log.h"
#include "ShortcutsEditorUI/Inspector/ObserverRegistry.h"
#include "ShortcutsEditorUI/Inspector/ShortcutsAccessibility.h"

QUILLET_LOG_COMPONENT("ShortcutsAppInspector")

using Concurrency::Task;
using Platform::AXError;
using Platform::AXObserver;
using Platform::AXUIElement;

namespace {

constexpr double retryStep = 0.5;

// The notifications, registered and removed in this order.
const QString* const notifications[] = {&Platform::AXNotification::focusedWindowChanged,
                                        &Platform::AXNotification::titleChanged};

bool registered(AXError error) {
    return error == AXError::success || error == AXError::notificationAlreadyRegistered;
}

void inspectorObserverCallback(const AXObserver& observer, const AXUIElement&, const QString& notification) {
    ShortcutsAppInspector::handleObserverNotification(observer, notification);
}

// The focused window as a record, and the window itself when there is one.
struct Reading {
    WindowInfo info;
    std::optional<AXUIElement> window;
};

// Asks the application; on a worker, it may wait for it.
Reading readFocusedWindow(Platform::Accessibility& accessibility,
                          const std::optional<AXUIElement>& application) {
    if (!application) {
        return {{QStringLiteral("No Access"), std::nullopt, false}, std::nullopt};
    }
    const auto window = ShortcutsAccessibility::focusedWindow(accessibility, *application);
    if (!window) {
        return {WindowInfo::noFocusedWindow(), std::nullopt};
    }
    // Empty means no characters; white space counts as a title.
    QString title = ShortcutsAccessibility::title(accessibility, *window).value_or(QString());
    if (title.isEmpty()) {
        title = ShortcutsAccessibility::document(accessibility, *window).value_or(QString());
    }
    if (title.isEmpty()) {
        title = QStringLiteral("Untitled Window");
    }
    return {{title, ShortcutsAccessibility::identifier(accessibility, *window),
             ShortcutsAccessibility::hasFullScreenButton(accessibility, *window)},
            window};
}

Task<WindowInfo> finished(WindowInfo info) {
    co_return info;
}

} // namespace

ShortcutsAppInspector::ShortcutsAppInspector(Platform::RunningApplication app,
                                             std::shared_ptr<Platform::Accessibility> accessibility)
    : m_app(std::move(app))
    , m_accessibility(std::move(accessibility)) {}

ShortcutsAppInspector::~ShortcutsAppInspector() {
    stopObserving();
    cancelRetry();
    finishWindowInfoStream();
    if (m_axObserver) {
        ObserverRegistry::shared().remove(*m_axObserver);
    }
    m_axApp.reset();
    m_axObserver.reset();
    QLOG_INFO(QStringLiteral("ShortcutsAppInspector cleanup completed"));
}

void ShortcutsAppInspector::cancelRetry() {
    m_retryTask.cancel();
    m_retryTask = {};
}

ShortcutsAppInspector::WindowInfoStream ShortcutsAppInspector::windowInfoUpdates() {
    if (!m_windowInfoStream) {
        m_lastReadStarted.reset();
        auto [stream, continuation] = WindowInfoStream::make(Concurrency::StreamBuffering::unbounded());
        m_windowInfoStream.emplace(std::move(stream));
        m_windowInfoContinuation.emplace(std::move(continuation));
    }
    return *m_windowInfoStream;
}

void ShortcutsAppInspector::setupAccessibilityElements() {
    m_axApp = m_accessibility->createApplication(m_app.processIdentifier);
    Platform::AXObserverCreation creation =
        m_accessibility->createObserver(m_app.processIdentifier, inspectorObserverCallback);
    if (creation.error != AXError::success || !creation.observer) {
        return;
    }
    m_axObserver = creation.observer;
    const std::size_t size = ObserverRegistry::shared().insert(*m_axObserver, weak_from_this());
    QLOG_INFO(QStringLiteral("Registered inspector in observer registry. Registry size: ") +
              QString::number(size));
}

void ShortcutsAppInspector::addNotifications(int attempt, int max) {
    if (!m_axApp || !m_axObserver) {
        return;
    }
    m_registration.cancel();
    m_registration = registerNotifications(attempt, max).boundTo(this);
}

Task<void> ShortcutsAppInspector::registerNotifications(int attempt, int max) {
    // Both additions are always attempted, and both answers decide.
    // Named: g++ 12 destroys a lambda given to co_await as a temporary twice.
    const auto addBoth = [accessibility = m_accessibility, observer = *m_axObserver, application = *m_axApp] {
        std::array<AXError, 2> answers{};
        for (std::size_t i = 0; i < answers.size(); ++i) {
            answers[i] = accessibility->addNotification(observer, application, *notifications[i]);
        }
        return answers;
    };
    const std::array<AXError, 2> results = co_await Concurrency::runOnWorker(addBoth);
    // Stopped meanwhile: what was added stays added, and counts as added at the next registration.
    if (Concurrency::isCancelled()) {
        co_return;
    }
    bool allRegistered = true;
    bool mayRetry = false;
    for (const AXError result : results) {
        allRegistered = allRegistered && registered(result);
        mayRetry = mayRetry || result == AXError::cannotComplete;
    }
    if (allRegistered) {
        m_accessibility->addRunLoopSource(*m_axObserver);
        m_isObserving = true;
        emitCurrentWindowInfo();
        co_return;
    }
    if (attempt < max && mayRetry) {
        // The task it replaces is the one running this retry; it ends on its own.
        m_retryTask = retryAddNotifications(attempt * retryStep, attempt + 1, max).boundTo(this);
    }
    // Otherwise the registration is given up: a notification that was added stays added.
}

Task<void> ShortcutsAppInspector::retryAddNotifications(double seconds, int attempt, int max) {
    co_await Concurrency::sleep(seconds);
    if (Concurrency::isCancelled()) {
        co_return;
    }
    addNotifications(attempt, max);
}

void ShortcutsAppInspector::emitCurrentWindowInfo() {
    if (m_axApp) {
        requestRead();
    }
}

Task<WindowInfo> ShortcutsAppInspector::refreshWindowInfo() {
    if (!m_axApp) {
        return finished(currentWindowInfo());
    }
    return requestRead();
}

WindowInfo ShortcutsAppInspector::currentWindowInfo() const {
    return readFocusedWindow(*m_accessibility, m_axApp).info;
}

// Several notifications of one change (a window activated and renamed) ask while a read runs: the read
// after it answers them all.
Task<WindowInfo> ShortcutsAppInspector::requestRead() {
    if (m_lastRead.isValid() && !m_lastRead.isFinished() && m_lastReadStarted && !*m_lastReadStarted) {
        return m_lastRead;
    }
    auto started = std::make_shared<bool>(false);
    m_lastReadStarted = started;
    m_lastRead = read(m_lastRead, started, m_windowInfoContinuation).boundTo(this);
    return m_lastRead;
}

// Published on the stream of the moment it was asked for: one finished meanwhile gets nothing.
Task<WindowInfo> ShortcutsAppInspector::read(Task<WindowInfo> previous, std::shared_ptr<bool> started,
                                             std::optional<WindowInfoStream::Continuation> target) {
    if (previous.isValid()) {
        co_await previous.untilFinished();
    }
    *started = true;
    const auto readWindow = [accessibility = m_accessibility, application = m_axApp] {
        return readFocusedWindow(*accessibility, application);
    };
    const Reading reading = co_await Concurrency::runOnWorker(readWindow);
    followIdentifier(reading.info, reading.window);
    if (target) {
        target->yield(reading.info);
    }
    co_return reading.info;
}

// Only the identifier of the window already found is read: one call, where a whole read takes several.
void ShortcutsAppInspector::followIdentifier(const WindowInfo& info,
                                             const std::optional<AXUIElement>& window) {
    const bool editorWindow = info.hasFullscreenButton && window.has_value();
    m_editorWindow = editorWindow ? window : std::nullopt;
    m_editorWindowIdentifier = info.identifier;
    if (editorWindow && m_isObserving && !isCheckingIdentifier()) {
        m_identifierCheck = checkIdentifier().boundTo(this);
    }
}

Task<void> ShortcutsAppInspector::checkIdentifier() {
    while (m_isObserving && m_editorWindow) {
        co_await Concurrency::sleep(identifierCheckSeconds);
        if (Concurrency::isCancelled() || !m_isObserving || !m_editorWindow) {
            co_return;
        }
        const AXUIElement window = *m_editorWindow;
        const auto readIdentifier = [accessibility = m_accessibility, window] {
            return ShortcutsAccessibility::identifier(*accessibility, window);
        };
        const std::optional<QString> identifier = co_await Concurrency::runOnWorker(readIdentifier);
        if (Concurrency::isCancelled()) {
            co_return;
        }
        // Still the window that was read last, and its identifier is another now.
        if (m_editorWindow == window && identifier != m_editorWindowIdentifier) {
            m_editorWindowIdentifier = identifier;
            emitCurrentWindowInfo();
        }
    }
}

void ShortcutsAppInspector::stopObserving() {
    cancelRetry();
    m_registration.cancel();
    m_identifierCheck.cancel();
    if (m_axApp && m_axObserver && m_isObserving) {
        for (const QString* notification : notifications) {
            m_accessibility->removeNotification(*m_axObserver, *m_axApp, *notification);
        }
        m_accessibility->removeRunLoopSource(*m_axObserver);
    }
    m_isObserving = false;
}

void ShortcutsAppInspector::finishWindowInfoStream() {
    // A read not started yet publishes on the finished stream: later requests need one of their own.
    m_lastReadStarted.reset();
    if (m_windowInfoContinuation) {
        m_windowInfoContinuation->finish();
    }
    m_windowInfoContinuation.reset();
    m_windowInfoStream.reset();
}

void ShortcutsAppInspector::tearDown() {
    stopObserving();
    cancelRetry();
    finishWindowInfoStream();
}

void ShortcutsAppInspector::handleObserverNotification(const AXObserver& observer, const QString&) {
    // Both notifications mean the same: read the focused window again. Held weakly until then, so an
    // inspector that goes meanwhile is not reached.
    const std::weak_ptr<ShortcutsAppInspector> inspector = ObserverRegistry::shared().lookup(observer);
    if (inspector.expired()) {
        return;
    }
    Concurrency::mainThreadTask([inspector] {
        if (const auto found = inspector.lock()) {
            found->emitCurrentWindowInfo();
        }
    });
}
