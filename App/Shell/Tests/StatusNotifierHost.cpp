/*
 * Plays the desktop's side of the tray over D-Bus: it owns the watcher name, notes the items that
 * register, and works their menus as a panel would. Menu calls first ask the item for its menu
 * path and then address that object. Opening announces the menu, reads one level of its layout and
 * returns the entries, whose ids click() takes. Calls wait with the event loop running, so the
 * item's own requests to this watcher can be answered meanwhile.
 */
#include "StatusNotifierHost.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QTest>

namespace {

const QString watcherName = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString itemPath = QStringLiteral("/StatusNotifierItem");
const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");
constexpr int callTimeoutMilliseconds = 10000;

// One child of a menu layout: (id, properties, children).
StatusNotifierHost::MenuEntry readEntry(const QDBusArgument& argument) {
    StatusNotifierHost::MenuEntry entry;
    QVariantMap properties;
    argument.beginStructure();
    argument >> entry.id >> properties;
    // Children are read and dropped: the argument is a stream, and the array has to be passed
    // before the structure can be closed.
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant grandchild;
        argument >> grandchild;
    }
    argument.endArray();
    argument.endStructure();
    entry.label = properties.value(QStringLiteral("label")).toString();
    // A menu sends only properties that differ from their defaults, so a missing "enabled" means
    // enabled.
    entry.enabled = properties.value(QStringLiteral("enabled"), true).toBool();
    entry.separator = properties.value(QStringLiteral("type")).toString() == QStringLiteral("separator");
    return entry;
}

} // namespace

StatusNotifierHost::StatusNotifierHost(QDBusConnection connection)
    : m_connection(std::move(connection)) {
    // The object is registered before the name, so whoever sees the name appear finds the object
    // there. If the object fails, the name is not requested.
    m_running =
        m_connection.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                                    QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                        QDBusConnection::ExportAllProperties) &&
        m_connection.registerService(watcherName);
}

void StatusNotifierHost::RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message) {
    // An item names its bus name, or only its object path on the caller's connection.
    const QString name = service.startsWith(QLatin1Char('/')) ? message.service() : service;
    // An item registering again is not announced twice. With "/StatusNotifierItem" sent from
    // ":1.42", the name kept is ":1.42".
    if (!m_items.contains(name)) {
        m_items.append(name);
        emit StatusNotifierItemRegistered(name);
    }
}

void StatusNotifierHost::RegisterStatusNotifierHost(const QString&) {
    emit StatusNotifierHostRegistered();
}

// Waits with the event loop running, since the item may ask the watcher something before it answers. The
// wait is our own: Qt 6.4's blocking call with events looks for the reply before it listens for it, so a
// reply arriving in between leaves it waiting forever.
QDBusMessage StatusNotifierHost::call(const QDBusMessage& message) {
    const QDBusPendingCall pending = m_connection.asyncCall(message, callTimeoutMilliseconds);
    // The reply is only taken once finished, as reply() on a pending call has nothing valid to
    // give.
    if (!QTest::qWaitFor([&] { return pending.isFinished(); }, callTimeoutMilliseconds)) {
        return QDBusMessage::createError(QDBusError::Timeout, QStringLiteral("No answer in time"));
    }
    return pending.reply();
}

std::optional<QString> StatusNotifierHost::menuPath(const QString& item) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        item, itemPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get.setArguments({QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Menu")});
    const QDBusMessage reply = call(get);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    // Get wraps the value in a variant, which is opened before the object path is read. A value of
    // another type gives an empty path and so no menu.
    const QVariant menu = reply.arguments().constFirst().value<QDBusVariant>().variant();
    const QString path = menu.value<QDBusObjectPath>().path();
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

QDBusMessage StatusNotifierHost::callMenu(const QString& item, const QString& method,
                                          const QVariantList& arguments) {
    // Asked anew for each menu call, so a menu that moved to another path is still found.
    const std::optional<QString> path = menuPath(item);
    if (!path) {
        return QDBusMessage::createError(QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"),
                                         QStringLiteral("The item exports no menu"));
    }
    QDBusMessage message = QDBusMessage::createMethodCall(item, *path, menuInterface, method);
    message.setArguments(arguments);
    return call(message);
}

std::optional<QList<StatusNotifierHost::MenuEntry>> StatusNotifierHost::openMenu(const QString& item) {
    // Asked first, so the item can build the menu's contents, then told it opened.
    if (callMenu(item, QStringLiteral("AboutToShow"), {0}).type() != QDBusMessage::ReplyMessage) {
        return std::nullopt;
    }
    // Id 0 is the menu's root. The answer is not checked, as the layout request decides whether
    // opening worked.
    callMenu(item, QStringLiteral("Event"),
             {0, QStringLiteral("opened"), QVariant::fromValue(QDBusVariant(QString())), 0U});
    // Depth 1 asks for the root's direct children only, and the empty list for all properties. The
    // reply holds a revision number and then the layout.
    const QDBusMessage layout = callMenu(item, QStringLiteral("GetLayout"), {0, 1, QStringList()});
    if (layout.type() != QDBusMessage::ReplyMessage || layout.arguments().size() != 2) {
        return std::nullopt;
    }
    QList<MenuEntry> entries;
    const QDBusArgument root = layout.arguments().at(1).value<QDBusArgument>();
    int rootID = 0;
    QVariantMap rootProperties;
    // The reads follow the layout's order of id, properties and children; the root's own values
    // are read only to move past them.
    root.beginStructure();
    root >> rootID >> rootProperties;
    root.beginArray();
    while (!root.atEnd()) {
        // Each child comes wrapped in a variant that holds its structure.
        QDBusVariant child;
        root >> child;
        entries.append(readEntry(child.variant().value<QDBusArgument>()));
    }
    root.endArray();
    root.endStructure();
    return entries;
}

// True means that the item answered the click event, not that the command has done its work. The
// menu is closed afterwards either way, as a panel does once an entry is chosen.
bool StatusNotifierHost::click(const QString& item, int id) {
    const bool clicked =
        callMenu(item, QStringLiteral("Event"),
                 {id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(QString())), 0U})
            .type() == QDBusMessage::ReplyMessage;
    closeMenu(item);
    return clicked;
}

void StatusNotifierHost::closeMenu(const QString& item) {
    callMenu(item, QStringLiteral("Event"),
             {0, QStringLiteral("closed"), QVariant::fromValue(QDBusVariant(QString())), 0U});
}
