#include "SessionBusLossWatcher.h"

#include <QDBusConnection>

#include "Plinth/Diagnosing/Log.h"

QUILLET_LOG_COMPONENT("SessionBusLossWatcher")

SessionBusLossWatcher::SessionBusLossWatcher(QObject* parent)
    : QObject(parent) {
    // The bus library delivers this signal to the connection itself when its socket closes.
    QDBusConnection::sessionBus().connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"),
                                          QStringLiteral("org.freedesktop.DBus.Local"),
                                          QStringLiteral("Disconnected"), this, SLOT(disconnected()));
}

void SessionBusLossWatcher::disconnected() {
    QLOG_INFO(QStringLiteral("The session bus went away"));
    emit sessionBusLost();
}
