#include "ShortcutsAppInspector.h"

#include "Concurrency/MainThread.h"
#include "Concurrency/Sleep.h"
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
    bool allRegistered = true;
    bool mayRetry = false;
    for (const QString* notification : notifications) {
        const AXError result = m_accessibility->addNotification(*m_axObserver, *m_axApp, *notification);
        allRegistered = allRegistered && registered(result);
        mayRetry = mayRetry || result == AXError::cannotComplete;
    }
    if (allRegistered) {
        m_accessibility->addRunLoopSource(*m_axObserver);
        m_isObserving = true;
        emitCurrentWindowInfo();
        return;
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
    if (!m_axApp) {
        return;
    }
    const WindowInfo info = currentWindowInfo();
    if (m_windowInfoContinuation) {
        m_windowInfoContinuation->yield(info);
    }
}

WindowInfo ShortcutsAppInspector::currentWindowInfo() const {
    if (!m_axApp) {
        return {QStringLiteral("No Access"), std::nullopt, false};
    }
    Platform::Accessibility& accessibility = *m_accessibility;
    const auto window = ShortcutsAccessibility::focusedWindow(accessibility, *m_axApp);
    if (!window) {
        return {QStringLiteral("No Focused Window"), std::nullopt, false};
    }
    // Empty means no characters; white space counts as a title.
    QString title = ShortcutsAccessibility::title(accessibility, *window).value_or(QString());
    if (title.isEmpty()) {
        title = ShortcutsAccessibility::document(accessibility, *window).value_or(QString());
    }
    if (title.isEmpty()) {
        title = QStringLiteral("Untitled Window");
    }
    return {title, ShortcutsAccessibility::identifier(accessibility, *window),
            ShortcutsAccessibility::hasFullScreenButton(accessibility, *window)};
}

void ShortcutsAppInspector::stopObserving() {
    cancelRetry();
    if (m_axApp && m_axObserver && m_isObserving) {
        for (const QString* notification : notifications) {
            m_accessibility->removeNotification(*m_axObserver, *m_axApp, *notification);
        }
        m_accessibility->removeRunLoopSource(*m_axObserver);
    }
    m_isObserving = false;
}

void ShortcutsAppInspector::finishWindowInfoStream() {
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
