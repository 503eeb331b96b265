#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace TestSupport {

// A session bus of the test's own: a dbus-daemon that activates services only from the given folders,
// so no desktop service is involved. While it runs, DBUS_SESSION_BUS_ADDRESS names it, for the test and
// the programs it starts; the daemon passes the test's environment on to the services it starts.
class PrivateSessionBus {
public:
    explicit PrivateSessionBus(const QStringList& serviceFolders = {});
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool isRunning() const { return !m_address.isEmpty(); }
    const QString& address() const { return m_address; }
    // A new connection of the test's to the bus, closed when the bus goes.
    QDBusConnection connect();
    // The process that owns the name, 0 when none does.
    qint64 ownerProcess(const QString& name);

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
    QStringList m_connectionNames;
    QByteArray m_previousAddress;
    bool m_hadAddress = false;
};

} // namespace TestSupport
