/*
 * Reads and drives an application's accessibility objects through blocking calls on one AtSpiBus.
 * application() gives the root, whose bus name and path address the calls that follow, and
 * children() leads down from there. A failed call comes back as an empty list, an empty string or
 * false, so callers cannot tell it from an object that has no children, name or action.
 */
#include "AccessibleTree.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>

namespace Platform {

namespace {

const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString actionInterface = QStringLiteral("org.a11y.atspi.Action");

// An error reply can carry its message text as an argument, so the type is checked before the
// first argument is taken for an answer.
QString firstText(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
               ? reply.arguments().constFirst().toString()
               : QString();
}

} // namespace

AccessibleTree::AccessibleTree(QDBusConnection sessionBus)
    : m_bus(std::move(sessionBus)) {}

std::optional<AtSpiObject> AccessibleTree::application(qint64 processIdentifier) {
    return m_bus.applicationOf(processIdentifier, nullptr, callTimeoutMilliseconds);
}

QList<AtSpiObject> AccessibleTree::children(const AtSpiObject& object) {
    return AtSpiBus::objectsIn(m_bus.call(object.busName, object.path, accessibleInterface,
                                          QStringLiteral("GetChildren"), {}, callTimeoutMilliseconds));
}

QString AccessibleTree::role(const AtSpiObject& object) {
    return firstText(m_bus.call(object.busName, object.path, accessibleInterface,
                                QStringLiteral("GetRoleName"), {}, callTimeoutMilliseconds));
}

QString AccessibleTree::name(const AtSpiObject& object) {
    const QDBusMessage reply = m_bus.call(
        object.busName, object.path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
        {accessibleInterface, QStringLiteral("Name")}, callTimeoutMilliseconds);
    // Properties.Get wraps the value in a D-Bus variant, so the text lies one level deeper than
    // firstText() looks.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
               ? reply.arguments().constFirst().value<QDBusVariant>().variant().toString()
               : QString();
}

QList<AccessibleTree::Node> AccessibleTree::descendants(const AtSpiObject& object) {
    QList<Node> nodes;
    collect(object, {}, nodes);
    return nodes;
}

// Appends each child before its own subtree. Every level extends its own copy of the ancestors, so
// siblings do not see each other's names: below window A and panel B, a button gets the ancestors
// A, B.
void AccessibleTree::collect(const AtSpiObject& object, const QStringList& ancestors, QList<Node>& nodes) {
    QStringList path = ancestors;
    // An empty name is appended too, which keeps the number of ancestors equal to the depth.
    path.append(name(object));
    for (const AtSpiObject& child : children(object)) {
        nodes.append({child, role(child), name(child), path});
        collect(child, path, nodes);
    }
}

bool AccessibleTree::doAction(const AtSpiObject& object, const QString& actionName) {
    const QDBusMessage actions = m_bus.call(object.busName, object.path, actionInterface,
                                            QStringLiteral("GetActions"), {}, callTimeoutMilliseconds);
    if (actions.type() != QDBusMessage::ReplyMessage || actions.arguments().isEmpty()) {
        return false;
    }
    // Each action as its name, description and key binding.
    const QDBusArgument list = actions.arguments().constFirst().value<QDBusArgument>();
    // DoAction takes an action's position, not its name. With the actions Focus and Press, asking
    // for Press gives 1; of two equal names the first counts.
    int index = 0;
    int found = -1;
    // The list is const so that beginStructure() and the others resolve to the overloads that
    // read; the non-const ones write.
    list.beginArray();
    while (!list.atEnd()) {
        QString name;
        QString description;
        QString keyBinding;
        list.beginStructure();
        list >> name >> description >> keyBinding;
        list.endStructure();
        if (found < 0 && name == actionName) {
            found = index;
        }
        ++index;
    }
    list.endArray();
    if (found < 0) {
        return false;
    }
    const QDBusMessage done = m_bus.call(object.busName, object.path, actionInterface,
                                         QStringLiteral("DoAction"), {found}, callTimeoutMilliseconds);
    // A reply alone is not success: the application answers with a boolean telling whether it did
    // the action.
    return done.type() == QDBusMessage::ReplyMessage && !done.arguments().isEmpty() &&
           done.arguments().constFirst().toBool();
}

} // namespace Platform
