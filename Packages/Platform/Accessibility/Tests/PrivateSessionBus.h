#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// A session bus of the test's own, started with dbus-daemon in a folder of its own that outlives the
// test cases (their homes come and go). With the standard session configuration it can start the
// desktop's accessibility bus (org.a11y.Bus) on demand; without, nothing can be started on it.
class PrivateSessionBus {
public:
    enum class Services { standard, none };

    explicit PrivateSessionBus(Services services);
    ~PrivateSessionBus();

    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool isRunning() const { return !m_address.isEmpty(); }
    const QString& address() const { return m_address; }
    // A new connection to the bus; closed when the bus object goes.
    QDBusConnection connect();
    // What programs started on this bus get: the bus address, the folders and settings kept in memory.
    QProcessEnvironment environment() const;

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
    QStringList m_connectionNames;
};
