#pragma once

#include <QDBusConnection>
#include <QDBusReply>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace TestSupport {

// A session bus of the test's own: a dbus-daemon that activates services only from the given folders,
// so no desktop service is involved unless asked for. While it runs, DBUS_SESSION_BUS_ADDRESS names it,
// for the test and the programs it starts; the daemon passes environment() on to the services it starts.
class PrivateSessionBus {
public:
    enum class Services {
        onlyGiven,
        // The desktop's installed session services too (the accessibility bus among them). They and the
        // programs given environment() live in a home and XDG folders of the bus's own, which outlive the
        // test cases (their homes come and go), with their settings kept in memory.
        alsoDesktop,
    };

    explicit PrivateSessionBus(const QStringList& serviceFolders = {},
                               Services services = Services::onlyGiven);
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool isRunning() const { return !m_address.isEmpty(); }
    const QString& address() const { return m_address; }
    // A new connection of the test's to the bus, closed when the bus goes.
    QDBusConnection connect();
    // The process that owns the name, 0 when none does.
    qint64 ownerProcess(const QString& name);
    // Starts the desktop's accessibility bus (needs alsoDesktop) and answers its address; the first
    // start may take longer than a call is allowed to, hence the caller's wait.
    QDBusReply<QString> startAccessibilityBus(int answerMilliseconds);
    // What programs started on this bus get: its address, the accessibility bus once started, and with
    // alsoDesktop the bus's own folders and settings.
    QProcessEnvironment environment() const;

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
    QString m_accessibilityBus;
    bool m_desktopServices = false;
    QStringList m_connectionNames;
    QByteArray m_previousAddress;
    bool m_hadAddress = false;
};

} // namespace TestSupport
