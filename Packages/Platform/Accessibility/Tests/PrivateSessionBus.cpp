/*
 * Runs a dbus-daemon for tests and hands out connections to it and an environment for programs
 * that should use it. The constructor makes the private folders, chooses a configuration, starts
 * the daemon and reads the bus address from its output; an address that stays empty means the
 * start failed. environment() serves the daemon before the address is known and other programs
 * afterwards. The destructor closes the connections before it ends the daemon.
 */
#include "PrivateSessionBus.h"

#include <QDir>
#include <QFile>

PrivateSessionBus::PrivateSessionBus(Services services) {
    // Keep these names in step with environment(), which hands out the same folders.
    for (const char* folder : {"home", "runtime", "config", "cache", "data", "state"}) {
        QDir(m_folder.path()).mkpath(QString::fromLatin1(folder));
    }
    // Mode 0700: programs expect a runtime folder to which only its owner has access.
    QFile::setPermissions(m_folder.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QString configuration = QStringLiteral("/usr/share/dbus-1/session.conf");
    if (services == Services::none) {
        configuration = m_folder.filePath(QStringLiteral("bus.conf"));
        // Local to this block, so that the text is flushed and the file closed before the daemon
        // reads it.
        QFile file(configuration);
        if (file.open(QIODevice::WriteOnly)) {
            // The session configuration's policy, without its service folders.
            file.write("<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>"
                       "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                       "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>");
        }
    }
    // Services started by the daemon inherit this environment, and with it the private folders.
    m_daemon.setProcessEnvironment(environment());
    m_daemon.setProcessChannelMode(QProcess::SeparateChannels);
    // Without forking the daemon stays the direct child, so terminate() reaches it. The address
    // goes to descriptor 1, standard output, where it is read below.
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + configuration, QStringLiteral("--nofork"),
                    QStringLiteral("--print-address=1")});
    if (m_daemon.waitForStarted() && m_daemon.waitForReadyRead()) {
        m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
    }
}

PrivateSessionBus::~PrivateSessionBus() {
    for (const QString& name : m_connectionNames) {
        QDBusConnection::disconnectFromBus(name);
    }
    // The accessibility bus and its registry leave with the session bus.
    m_daemon.terminate();
    m_daemon.waitForFinished();
}

QDBusConnection PrivateSessionBus::connect() {
    // Static, so that names stay unique across bus objects: for a name in use connectToBus() would
    // return the old connection, perhaps to another bus.
    static int counter = 0;
    const QString name = QStringLiteral("accessibility-test-%1").arg(++counter);
    m_connectionNames << name;
    return QDBusConnection::connectToBus(m_address, name);
}

QProcessEnvironment PrivateSessionBus::environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_folder.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_folder.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_folder.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_folder.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), m_folder.filePath(QStringLiteral("state")));
    // GSettings then neither reads nor changes the user's stored settings.
    environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    // The system's own folders: the desktop's programs find their settings schemas and services there.
    environment.remove(QStringLiteral("XDG_DATA_DIRS"));
    environment.remove(QStringLiteral("XDG_CONFIG_DIRS"));
    // If inherited, this variable would keep GTK programs off the accessibility bus.
    environment.remove(QStringLiteral("NO_AT_BRIDGE"));
    if (!m_address.isEmpty()) {
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    }
    return environment;
}
