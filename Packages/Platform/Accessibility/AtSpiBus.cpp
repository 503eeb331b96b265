#include "AtSpiBus.h"

#include <array>
#include <utility>

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QMutexLocker>

#include "Platform/UnifiedLog/UnifiedLog.h"

namespace Platform {

namespace {

constexpr const char* logComponent = "Accessibility";

const QString busService = QStringLiteral("org.a11y.Bus");
const QString busPath = QStringLiteral("/org/a11y/bus");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString statusInterface = QStringLiteral("org.a11y.Status");
const QString enabledProperty = QStringLiteral("IsEnabled");
// The events the handler receives, from any sender and any object: (interface, signal).
const std::array<std::pair<QString, QString>, 2> eventSignals = {{
    {QStringLiteral("org.a11y.atspi.Event.Window"), QStringLiteral("Activate")},
    {QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("PropertyChange")},
}};

QString uniqueConnectionName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("co.ferrowin.Quillet.accessibility-%1").arg(++counter);
}

} // namespace

AtSpiBus::AtSpiBus(QDBusConnection sessionBus, QObject* parent)
    : QObject(parent)
    , m_session(std::move(sessionBus))
    , m_connectionName(uniqueConnectionName()) {}

AtSpiBus::~AtSpiBus() {
    if (m_connected) {
        closeBus();
    }
}

void AtSpiBus::closeBus() {
    // The events are unhooked first, while this object is whole: a connection closed with hooks naming it
    // has QtDBus's thread reach for it while it is being destroyed.
    QDBusConnection bus(m_connectionName);
    for (const auto& [interface, name] : eventSignals) {
        bus.disconnect(QString(), QString(), interface, name, this, SLOT(receiveEvent(QDBusMessage)));
    }
    QDBusConnection::disconnectFromBus(m_connectionName);
    m_connected = false;
}

std::optional<bool> AtSpiBus::isEnabled() {
    if (!m_session.isConnected()) {
        reportOnce(QStringLiteral("No session bus: accessibility is unavailable"));
        return std::nullopt;
    }
    QDBusMessage get =
        QDBusMessage::createMethodCall(busService, busPath, propertiesInterface, QStringLiteral("Get"));
    get << statusInterface << enabledProperty;
    const QDBusReply<QVariant> reply = m_session.call(get, QDBus::Block, statusTimeoutMilliseconds);
    if (!reply.isValid()) {
        reportOnce(QStringLiteral("The accessibility bus does not answer (%1): accessibility is unavailable")
                       .arg(reply.error().name()));
        return std::nullopt;
    }
    return reply.value().toBool();
}

void AtSpiBus::requestEnabled() {
    if (!m_session.isConnected()) {
        reportOnce(QStringLiteral("No session bus: accessibility is unavailable"));
        return;
    }
    QDBusMessage set =
        QDBusMessage::createMethodCall(busService, busPath, propertiesInterface, QStringLiteral("Set"));
    set << statusInterface << enabledProperty << QVariant::fromValue(QDBusVariant(true));
    m_session.asyncCall(set);
    UnifiedLog::write(logComponent, UnifiedLog::Level::Info,
                      QStringLiteral("Asked the desktop to turn accessibility on"));
}

QDBusMessage AtSpiBus::call(const QString& service, const QString& path, const QString& interface,
                            const QString& method, const QVariantList& arguments, int timeoutMilliseconds) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    const std::optional<QDBusConnection> bus = accessibilityBus();
    if (!bus) {
        return message.createErrorReply(QDBusError::Disconnected, QStringLiteral("No accessibility bus"));
    }
    return bus->call(message, QDBus::Block, timeoutMilliseconds);
}

QList<AtSpiObject> AtSpiBus::objectsIn(const QDBusMessage& reply) {
    QList<AtSpiObject> objects;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return objects;
    }
    const QDBusArgument argument = reply.arguments().constFirst().value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("a(so)")) {
        return objects;
    }
    argument.beginArray();
    while (!argument.atEnd()) {
        QString busName;
        QDBusObjectPath path;
        argument.beginStructure();
        argument >> busName >> path;
        argument.endStructure();
        objects.append({busName, path.path()});
    }
    argument.endArray();
    return objects;
}

std::optional<AtSpiObject> AtSpiBus::applicationOf(qint64 processIdentifier, QDBusMessage* failure,
                                                   int timeoutMilliseconds) {
    const QDBusMessage children = call(
        QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/accessible/root"),
        QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetChildren"), {}, timeoutMilliseconds);
    if (children.type() != QDBusMessage::ReplyMessage) {
        if (failure) {
            *failure = children;
        }
        return std::nullopt;
    }
    for (const AtSpiObject& child : objectsIn(children)) {
        const QDBusMessage owner =
            call(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                 QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"),
                 {child.busName}, timeoutMilliseconds);
        if (owner.type() == QDBusMessage::ReplyMessage && !owner.arguments().isEmpty() &&
            owner.arguments().constFirst().toLongLong() == processIdentifier) {
            return child;
        }
    }
    return std::nullopt;
}

void AtSpiBus::send(const QString& service, const QString& path, const QString& interface,
                    const QString& method, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    if (const std::optional<QDBusConnection> bus = accessibilityBus()) {
        bus->asyncCall(message);
    }
}

void AtSpiBus::setEventHandler(std::function<void(const QDBusMessage&)> handler) {
    m_eventHandler = std::move(handler);
}

void AtSpiBus::receiveEvent(const QDBusMessage& event) {
    if (m_eventHandler) {
        m_eventHandler(event);
    }
}

std::optional<QDBusConnection> AtSpiBus::accessibilityBus() {
    // Held while connecting, so that two threads never open the bus twice under one name.
    QMutexLocker lock(&m_lock);
    if (m_connected) {
        QDBusConnection bus(m_connectionName);
        if (bus.isConnected()) {
            return bus;
        }
        closeBus();
    }
    if (!m_session.isConnected()) {
        reportOnce(QStringLiteral("No session bus: accessibility is unavailable"));
        return std::nullopt;
    }
    const QDBusMessage getAddress =
        QDBusMessage::createMethodCall(busService, busPath, busService, QStringLiteral("GetAddress"));
    const QDBusReply<QString> address = m_session.call(getAddress, QDBus::Block, statusTimeoutMilliseconds);
    if (!address.isValid() || address.value().isEmpty()) {
        reportOnce(QStringLiteral("No accessibility bus (%1): other applications' windows cannot be read")
                       .arg(address.isValid() ? QStringLiteral("no address") : address.error().name()));
        return std::nullopt;
    }
    QDBusConnection bus = QDBusConnection::connectToBus(address.value(), m_connectionName);
    m_connected = true;
    if (!bus.isConnected()) {
        reportOnce(
            QStringLiteral("The accessibility bus cannot be reached (%1)").arg(bus.lastError().name()));
        closeBus();
        return std::nullopt;
    }
    m_reported = false;
    // Any sender, any object: the handler tells the applications apart.
    for (const auto& [interface, name] : eventSignals) {
        bus.connect(QString(), QString(), interface, name, this, SLOT(receiveEvent(QDBusMessage)));
    }
    return bus;
}

void AtSpiBus::reportOnce(const QString& message) {
    if (!m_reported.exchange(true)) {
        UnifiedLog::write(logComponent, UnifiedLog::Level::Error, message);
    }
}

} // namespace Platform
