/*
 * Runs a dbus-daemon on a configuration written to a temporary folder and points this process at
 * it until destruction. The constructor starts the daemon and reads the address it prints; an
 * address left empty marks a bus that did not come up. The other calls reach the bus through
 * connect(), which opens a new named connection each time. environment() adds each bus address
 * once it is known, so its result depends on when it is called.
 */
#include "PrivateSessionBus.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>

namespace TestSupport {

namespace {

const char* const addressVariable = "DBUS_SESSION_BUS_ADDRESS";

// Folder names are escaped so that a character such as & does not break the XML. With no folders
// and desktopServices false, the configuration names no place to activate services from.
QByteArray configuration(const QStringList& serviceFolders, bool desktopServices) {
    QByteArray folders;
    if (desktopServices) {
        folders += "  <standard_session_servicedirs/>\n";
    }
    for (const QString& folder : serviceFolders) {
        folders += "  <servicedir>" + folder.toHtmlEscaped().toUtf8() + "</servicedir>\n";
    }
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>session</type>\n"
           "  <listen>unix:tmpdir=/tmp</listen>\n" +
           folders +
           "  <policy context=\"default\">\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
           "    <allow eavesdrop=\"true\"/>\n"
           "    <allow own=\"*\"/>\n"
           "  </policy>\n"
           "</busconfig>\n";
}

} // namespace

PrivateSessionBus::PrivateSessionBus(const QStringList& serviceFolders, Services services)
    : m_desktopServices(services == Services::alsoDesktop)
    , m_previousAddress(qgetenv(addressVariable))
    , m_hadAddress(qEnvironmentVariableIsSet(addressVariable)) {
    if (m_desktopServices) {
        for (const char* folder : {"home", "runtime", "config", "cache", "data", "state"}) {
            QDir(m_folder.path()).mkpath(QString::fromLatin1(folder));
        }
        // The XDG base directory rules want the runtime folder open to its owner alone, mode 700.
        QFile::setPermissions(m_folder.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QString configPath = m_folder.filePath(QStringLiteral("session.conf"));
    QFile config(configPath);
    // On failure the constructor returns before any daemon is started, and isRunning() answers
    // false.
    if (!config.open(QIODevice::WriteOnly) ||
        config.write(configuration(serviceFolders, m_desktopServices)) < 0) {
        return;
    }
    // Closing flushes the buffered text, which the daemon has to find complete when it starts.
    config.close();
    // m_address is still empty at this point, so the daemon gets the inherited bus address, if
    // there was one, and not its own.
    m_daemon.setProcessEnvironment(environment());
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + configPath, QStringLiteral("--nofork"),
                    QStringLiteral("--print-address=1")});
    // A started process is not enough: the address is known only once the daemon has printed its
    // line, whose line end is trimmed off.
    if (m_daemon.waitForStarted() && m_daemon.waitForReadyRead()) {
        m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
        qputenv(addressVariable, m_address.toUtf8());
    }
}

PrivateSessionBus::~PrivateSessionBus() {
    // Qt keeps a named connection in a process-wide table until it is disconnected by name, so
    // letting go of the QDBusConnection objects would not close these.
    for (const QString& name : m_connectionNames) {
        QDBusConnection::disconnectFromBus(name);
    }
    // An unset variable and an empty one are told apart, so one that was absent before is absent
    // again.
    if (m_hadAddress) {
        qputenv(addressVariable, m_previousAddress);
    } else {
        qunsetenv(addressVariable);
    }
    // The services it started, the accessibility bus among them, leave with it.
    m_daemon.terminate();
    m_daemon.waitForFinished();
}

QDBusConnection PrivateSessionBus::connect() {
    // The counter is shared by all instances because Qt's connection names are: a name already in
    // use would give back the existing connection instead of a new one.
    static int counter = 0;
    const QString name = QStringLiteral("private-session-bus-%1").arg(++counter);
    m_connectionNames << name;
    return QDBusConnection::connectToBus(m_address, name);
}

qint64 PrivateSessionBus::ownerProcess(const QString& name) {
    const auto reply = connect().interface()->servicePid(name);
    // An error reply, as for a name that nobody owns, becomes 0.
    return reply.isValid() ? reply.value() : 0;
}

QDBusReply<QString> PrivateSessionBus::startAccessibilityBus(int answerMilliseconds) {
    const QDBusReply<QString> address = connect().call(
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
        QDBus::Block, answerMilliseconds);
    // Only a valid answer is remembered for later environment() calls. A failed or timed-out call
    // leaves an earlier address in place, and the caller gets the error in the reply.
    if (address.isValid()) {
        m_accessibilityBus = address.value();
    }
    return address;
}

QProcessEnvironment PrivateSessionBus::environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (m_desktopServices) {
        // The constructor made these folders under the same condition, with the same names.
        environment.insert(QStringLiteral("HOME"), m_folder.filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_folder.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_folder.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_folder.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_STATE_HOME"), m_folder.filePath(QStringLiteral("state")));
        environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
        // The system's own folders: the desktop's programs find their settings schemas and services there.
        environment.remove(QStringLiteral("XDG_DATA_DIRS"));
        environment.remove(QStringLiteral("XDG_CONFIG_DIRS"));
        // An inherited NO_AT_BRIDGE would keep GTK programs from connecting to the accessibility
        // bus.
        environment.remove(QStringLiteral("NO_AT_BRIDGE"));
    }
    if (!m_address.isEmpty()) {
        environment.insert(QString::fromLatin1(addressVariable), m_address);
    }
    // GTK finds the accessibility bus through the display too; this bus's is the one to use.
    if (!m_accessibilityBus.isEmpty()) {
        environment.insert(QStringLiteral("AT_SPI_BUS_ADDRESS"), m_accessibilityBus);
    }
    return environment;
}

} // namespace TestSupport
