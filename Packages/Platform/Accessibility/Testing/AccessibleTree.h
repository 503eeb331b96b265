#pragma once

#include <optional>

#include <QDBusConnection>
#include <QList>
#include <QString>

#include "Platform/Accessibility/AtSpiBus.h"

namespace Platform {

// An application's objects as a screen reader reads them over the accessibility bus: their roles, names,
// children and actions. Each call waits as long as a test allows a busy application to answer.
class AccessibleTree {
public:
    struct Node {
        AtSpiObject object;
        // As AT-SPI names roles: "push button", "check box", "page tab", "text", "link"…
        QString role;
        QString name;
        // The names of the objects above it, outermost first, to say where a node is.
        QStringList ancestors;
    };

    static constexpr int callTimeoutMilliseconds = 10000;

    explicit AccessibleTree(QDBusConnection sessionBus);

    // The application the process shows on the accessibility bus, once it does.
    std::optional<AtSpiObject> application(qint64 processIdentifier);
    QList<AtSpiObject> children(const AtSpiObject& object);
    QString role(const AtSpiObject& object);
    QString name(const AtSpiObject& object);
    // Every object below this one, depth first.
    QList<Node> descendants(const AtSpiObject& object);
    // Runs the object's action of this name ("Press", "Toggle"…); false when it has none or it failed.
    bool doAction(const AtSpiObject& object, const QString& actionName);

private:
    void collect(const AtSpiObject& object, const QStringList& ancestors, QList<Node>& nodes);

    AtSpiBus m_bus;
};

} // namespace Platform
