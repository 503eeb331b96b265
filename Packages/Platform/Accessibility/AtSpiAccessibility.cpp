#include "AtSpiAccessibility.h"

#include <mutex>
#include <vector>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QHash>
#include <QList>

#include "Platform/Accessibility/AXNames.h"
#include "Platform/Accessibility/AtSpiBus.h"
#include "Platform/Accessibility/AtSpiErrors.h"

namespace Platform {

namespace {

const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString componentInterface = QStringLiteral("org.a11y.atspi.Component");
const QString registryService = QStringLiteral("org.a11y.atspi.Registry");
const QString registryInterface = QStringLiteral("org.a11y.atspi.Registry");
const QString windowEvents = QStringLiteral("org.a11y.atspi.Event.Window");
const QString objectEvents = QStringLiteral("org.a11y.atspi.Event.Object");

// AT-SPI state bits (AtspiStateType) and the screen coordinate type (AtspiCoordType).
constexpr int activeState = 1;
constexpr int resizableState = 21;
constexpr uint screenCoordinates = 0;

// The AT-SPI event behind each notification.
QString eventFor(const QString& notification) {
    if (notification == AXNotification::focusedWindowChanged) {
        return QStringLiteral("window:activate");
    }
    if (notification == AXNotification::titleChanged) {
        return QStringLiteral("object:property-change:accessible-name");
    }
    return {};
}

struct ApplicationReference : AXUIElement::Reference {
    explicit ApplicationReference(qint64 processIdentifierValue)
        : processIdentifier(processIdentifierValue) {}

    bool isSame(const Reference& other) const override {
        const auto* application = dynamic_cast<const ApplicationReference*>(&other);
        return application != nullptr && application->processIdentifier == processIdentifier;
    }

    const qint64 processIdentifier;
    // Where the application answers, once found; looked up and read on any thread.
    mutable std::mutex lock;
    mutable QString busName;
    mutable QString path;
};

struct ObjectReference : AXUIElement::Reference {
    ObjectReference(QString busNameValue, QString pathValue)
        : busName(std::move(busNameValue))
        , path(std::move(pathValue)) {}

    bool isSame(const Reference& other) const override {
        const auto* object = dynamic_cast<const ObjectReference*>(&other);
        return object != nullptr && object->busName == busName && object->path == path;
    }

    const QString busName;
    const QString path;
};

// Where an element answers on the accessibility bus, or why it cannot.
struct Target {
    AXError error = AXError::success;
    QString busName;
    QString path;
    bool isApplication = false;
};

// The state set of an object; nothing when the call failed.
std::optional<QList<uint>> stateOf(AtSpiBus& bus, const QString& busName, const QString& path,
                                   AXError& error) {
    const QDBusMessage reply = bus.call(busName, path, accessibleInterface, QStringLiteral("GetState"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        error = axErrorFor(QDBusError(reply).type());
        return std::nullopt;
    }
    return qdbus_cast<QList<uint>>(reply.arguments().constFirst());
}

bool hasState(const QList<uint>& states, int state) {
    const qsizetype word = state / 32;
    return word < states.size() && (states[word] & (1u << (state % 32))) != 0;
}

AXAttributeResult failedReply(const QDBusMessage& reply) {
    const AXError error = axErrorFor(QDBusError(reply).type());
    return AXAttributeResult::failed(error == AXError::success ? AXError::failure : error);
}

} // namespace

struct Registration {
    AXUIElement element;
    QString notification;
    QString busName;
};

struct ObserverReference;

struct AtSpiState {
    explicit AtSpiState(QDBusConnection sessionBus)
        : bus(std::move(sessionBus)) {}

    Target target(const AXUIElement& element);
    AXError findApplication(qint64 processIdentifier, QString& busName, QString& path);
    AXAttributeResult focusedWindow(const Target& target);
    AXAttributeResult textProperty(const Target& target, const QString& property, bool emptyIsNoValue);
    AXAttributeResult extents(const Target& target, const QString& attribute);
    AXAttributeResult fullScreenButton(const AXUIElement& element, const Target& target);
    AXError useEvent(const QString& event);
    void releaseEvent(const QString& event);
    void deliver(const QDBusMessage& event);

    AtSpiBus bus;
    // Guards what follows and every observer's registrations and run-loop flag: registrations are made
    // on worker threads, events delivered on the main thread. Never held over a call on the bus.
    std::mutex lock;
    // How many registrations need each event, so the registry is told once and told when none do.
    QHash<QString, int> eventUsers;
    std::vector<std::weak_ptr<ObserverReference>> observers;
};

struct ObserverReference : AXObserver::Reference {
    ObserverReference(std::weak_ptr<AtSpiState> stateValue, AXObserverCallback callbackValue)
        : state(std::move(stateValue))
        , callback(std::move(callbackValue)) {}

    // A dropped observer no longer asks the applications for its events.
    ~ObserverReference() override {
        if (const auto owner = state.lock()) {
            // The last handle may go on any thread; nobody else reaches this observer any more.
            for (const Registration& registration : registrations) {
                owner->releaseEvent(eventFor(registration.notification));
            }
        }
    }

    std::optional<qsizetype> indexOf(const AXUIElement& element, const QString& notification) const {
        for (qsizetype i = 0; i < registrations.size(); ++i) {
            if (registrations[i].notification == notification && registrations[i].element == element) {
                return i;
            }
        }
        return std::nullopt;
    }

    const std::weak_ptr<AtSpiState> state;
    const AXObserverCallback callback;
    bool runLoopSourceAdded = false;
    QList<Registration> registrations;
};

Target AtSpiState::target(const AXUIElement& element) {
    if (const auto* object = dynamic_cast<const ObjectReference*>(&element.reference())) {
        return {AXError::success, object->busName, object->path, false};
    }
    const auto* application = dynamic_cast<const ApplicationReference*>(&element.reference());
    if (application == nullptr) {
        return {AXError::invalidUIElement, {}, {}, false};
    }
    {
        const std::lock_guard held(application->lock);
        if (!application->busName.isEmpty()) {
            return {AXError::success, application->busName, application->path, true};
        }
    }
    Target found{AXError::success, {}, {}, true};
    found.error = findApplication(application->processIdentifier, found.busName, found.path);
    if (found.error == AXError::success) {
        const std::lock_guard held(application->lock);
        application->busName = found.busName;
        application->path = found.path;
    }
    return found;
}

AXError AtSpiState::findApplication(qint64 processIdentifier, QString& busName, QString& path) {
    QDBusMessage failure;
    const std::optional<AtSpiObject> application = bus.applicationOf(processIdentifier, &failure);
    if (!application) {
        // Not (or not yet) on the accessibility bus, unless the bus could not say.
        return failure.type() == QDBusMessage::ErrorMessage ? axErrorFor(QDBusError(failure).type())
                                                            : AXError::cannotComplete;
    }
    busName = application->busName;
    path = application->path;
    return AXError::success;
}

AXAttributeResult AtSpiState::focusedWindow(const Target& target) {
    if (!target.isApplication) {
        return AXAttributeResult::failed(AXError::attributeUnsupported);
    }
    const QDBusMessage children =
        bus.call(target.busName, target.path, accessibleInterface, QStringLiteral("GetChildren"));
    if (children.type() != QDBusMessage::ReplyMessage) {
        return failedReply(children);
    }
    for (const AtSpiObject& window : AtSpiBus::objectsIn(children)) {
        AXError error = AXError::success;
        const std::optional<QList<uint>> states = stateOf(bus, window.busName, window.path, error);
        if (states && hasState(*states, activeState)) {
            return AXAttributeResult::of(
                AXUIElement(std::make_shared<ObjectReference>(window.busName, window.path)));
        }
    }
    return AXAttributeResult::failed(AXError::noValue);
}

AXAttributeResult AtSpiState::textProperty(const Target& target, const QString& property,
                                           bool emptyIsNoValue) {
    const QDBusMessage reply =
        bus.call(target.busName, target.path, QStringLiteral("org.freedesktop.DBus.Properties"),
                 QStringLiteral("Get"), {accessibleInterface, property});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return failedReply(reply);
    }
    const QVariant value = reply.arguments().constFirst().value<QDBusVariant>().variant();
    if (value.typeId() != QMetaType::QString) {
        return AXAttributeResult::failed(AXError::noValue);
    }
    const QString text = value.toString();
    if (text.isEmpty() && emptyIsNoValue) {
        return AXAttributeResult::failed(AXError::noValue);
    }
    return AXAttributeResult::of(text);
}

AXAttributeResult AtSpiState::extents(const Target& target, const QString& attribute) {
    const QDBusMessage reply =
        bus.call(target.busName, target.path, componentInterface, QStringLiteral("GetExtents"),
                 {QVariant::fromValue(screenCoordinates)});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return failedReply(reply);
    }
    const QDBusArgument argument = reply.arguments().constFirst().value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("(iiii)")) {
        return AXAttributeResult::failed(AXError::noValue);
    }
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    argument.beginStructure();
    argument >> x >> y >> width >> height;
    argument.endStructure();
    if (attribute == AXAttribute::position) {
        return AXAttributeResult::of(QPointF(x, y));
    }
    return AXAttributeResult::of(QSizeF(width, height));
}

AXAttributeResult AtSpiState::fullScreenButton(const AXUIElement& element, const Target& target) {
    AXError error = AXError::success;
    const std::optional<QList<uint>> states = stateOf(bus, target.busName, target.path, error);
    if (!states) {
        return AXAttributeResult::failed(error == AXError::success ? AXError::failure : error);
    }
    // A window that can be resized can go full screen; the window stands in for the button.
    if (!hasState(*states, resizableState)) {
        return AXAttributeResult::failed(AXError::noValue);
    }
    return AXAttributeResult::of(element);
}

AXError AtSpiState::useEvent(const QString& event) {
    {
        const std::lock_guard held(lock);
        if (const auto users = eventUsers.find(event); users != eventUsers.end()) {
            ++users.value();
            return AXError::success;
        }
    }
    const QDBusMessage reply =
        bus.call(registryService, QStringLiteral("/org/a11y/atspi/registry"), registryInterface,
                 QStringLiteral("RegisterEvent"), {event, QStringList(), QString()});
    if (reply.type() != QDBusMessage::ReplyMessage) {
        const AXError error = axErrorFor(QDBusError(reply).type());
        return error == AXError::success ? AXError::failure : error;
    }
    const std::lock_guard held(lock);
    ++eventUsers[event];
    return AXError::success;
}

void AtSpiState::releaseEvent(const QString& event) {
    {
        const std::lock_guard held(lock);
        const auto users = eventUsers.find(event);
        if (users == eventUsers.end() || --users.value() > 0) {
            return;
        }
        eventUsers.erase(users);
    }
    bus.send(registryService, QStringLiteral("/org/a11y/atspi/registry"), registryInterface,
             QStringLiteral("DeregisterEvent"), {event});
}

void AtSpiState::deliver(const QDBusMessage& event) {
    QString notification;
    if (event.interface() == windowEvents && event.member() == QLatin1String("Activate")) {
        notification = AXNotification::focusedWindowChanged;
    } else if (event.interface() == objectEvents && event.member() == QLatin1String("PropertyChange") &&
               !event.arguments().isEmpty() &&
               event.arguments().constFirst().toString() == QLatin1String("accessible-name")) {
        notification = AXNotification::titleChanged;
    } else {
        return;
    }
    const AXUIElement element(std::make_shared<ObjectReference>(event.service(), event.path()));
    // A callback may create or drop observers: go over the ones that want the event now, unlocked.
    // Every observer is held until the lock is let go: one whose last handle went meanwhile ends there.
    std::vector<std::shared_ptr<ObserverReference>> alive;
    std::vector<std::shared_ptr<ObserverReference>> receivers;
    {
        const std::lock_guard held(lock);
        for (const auto& weak : observers) {
            const auto observer = alive.emplace_back(weak.lock());
            if (!observer || !observer->runLoopSourceAdded || !observer->callback) {
                continue;
            }
            for (const Registration& registration : observer->registrations) {
                if (registration.notification == notification && registration.busName == event.service()) {
                    receivers.push_back(observer);
                    break;
                }
            }
        }
    }
    for (const auto& observer : receivers) {
        observer->callback(AXObserver(observer), element, notification);
    }
}

AtSpiAccessibility::AtSpiAccessibility()
    : AtSpiAccessibility(QDBusConnection::sessionBus()) {}

AtSpiAccessibility::AtSpiAccessibility(QDBusConnection sessionBus)
    : m_state(std::make_shared<AtSpiState>(std::move(sessionBus))) {
    AtSpiState* state = m_state.get();
    m_state->bus.setEventHandler([state](const QDBusMessage& event) { state->deliver(event); });
}

AtSpiAccessibility::~AtSpiAccessibility() = default;

bool AtSpiAccessibility::isProcessTrusted() {
    return m_state->bus.isEnabled().value_or(false);
}

bool AtSpiAccessibility::isProcessTrustedWithOptions(bool prompt) {
    const std::optional<bool> trusted = m_state->bus.isEnabled();
    // Without an accessibility bus to answer there is nobody to ask.
    if (prompt && trusted == false) {
        m_state->bus.requestEnabled();
    }
    return trusted.value_or(false);
}

AXUIElement AtSpiAccessibility::createApplication(qint64 processIdentifier) {
    return AXUIElement(std::make_shared<ApplicationReference>(processIdentifier));
}

AXAttributeResult AtSpiAccessibility::copyAttributeValue(const AXUIElement& element,
                                                         const QString& attribute) {
    const Target target = m_state->target(element);
    if (target.error != AXError::success) {
        return AXAttributeResult::failed(target.error);
    }
    if (attribute == AXAttribute::focusedWindow) {
        return m_state->focusedWindow(target);
    }
    if (attribute == AXAttribute::title) {
        return m_state->textProperty(target, QStringLiteral("Name"), false);
    }
    if (attribute == AXAttribute::identifier) {
        return m_state->textProperty(target, QStringLiteral("AccessibleId"), true);
    }
    if (attribute == AXAttribute::position || attribute == AXAttribute::size) {
        return m_state->extents(target, attribute);
    }
    if (attribute == AXAttribute::fullScreenButton) {
        return m_state->fullScreenButton(element, target);
    }
    return AXAttributeResult::failed(AXError::attributeUnsupported);
}

AXObserverCreation AtSpiAccessibility::createObserver(qint64 processIdentifier, AXObserverCallback callback) {
    if (processIdentifier <= 0) {
        return {AXError::illegalArgument, std::nullopt};
    }
    auto observer = std::make_shared<ObserverReference>(m_state, std::move(callback));
    const std::lock_guard held(m_state->lock);
    std::erase_if(m_state->observers, [](const auto& weak) { return weak.expired(); });
    m_state->observers.push_back(observer);
    return {AXError::success, AXObserver(observer)};
}

AXError AtSpiAccessibility::addNotification(const AXObserver& observer, const AXUIElement& element,
                                            const QString& notification) {
    auto* state = dynamic_cast<ObserverReference*>(&observer.reference());
    if (state == nullptr) {
        return AXError::invalidUIElementObserver;
    }
    const QString event = eventFor(notification);
    if (event.isEmpty()) {
        return AXError::notificationUnsupported;
    }
    {
        const std::lock_guard held(m_state->lock);
        if (state->indexOf(element, notification)) {
            return AXError::notificationAlreadyRegistered;
        }
    }
    const Target target = m_state->target(element);
    if (target.error != AXError::success) {
        return target.error;
    }
    if (const AXError error = m_state->useEvent(event); error != AXError::success) {
        return error;
    }
    const std::lock_guard held(m_state->lock);
    state->registrations.append({element, notification, target.busName});
    return AXError::success;
}

AXError AtSpiAccessibility::removeNotification(const AXObserver& observer, const AXUIElement& element,
                                               const QString& notification) {
    auto* state = dynamic_cast<ObserverReference*>(&observer.reference());
    if (state == nullptr) {
        return AXError::invalidUIElementObserver;
    }
    {
        const std::lock_guard held(m_state->lock);
        const std::optional<qsizetype> index = state->indexOf(element, notification);
        if (!index) {
            return AXError::notificationNotRegistered;
        }
        state->registrations.removeAt(*index);
    }
    m_state->releaseEvent(eventFor(notification));
    return AXError::success;
}

void AtSpiAccessibility::addRunLoopSource(const AXObserver& observer) {
    if (auto* state = dynamic_cast<ObserverReference*>(&observer.reference())) {
        const std::lock_guard held(m_state->lock);
        state->runLoopSourceAdded = true;
    }
}

void AtSpiAccessibility::removeRunLoopSource(const AXObserver& observer) {
    if (auto* state = dynamic_cast<ObserverReference*>(&observer.reference())) {
        const std::lock_guard held(m_state->lock);
        state->runLoopSourceAdded = false;
    }
}

} // namespace Platform
