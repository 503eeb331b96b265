#include "PrivateSessionBus.h"

#include <QDBusConnectionInterface>
#include <QFile>

namespace TestSupport {

namespace {

const char* const addressVariable = "DBUS_SESSION_BUS_ADDRESS";

QByteArray configuration(const QStringList& serviceFolders) {
    QByteArray folders;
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

PrivateSessionBus::PrivateSessionBus(const QStringList& serviceFolders)
    : m_previousAddress(qgetenv(addressVariable))
    , m_hadAddress(qEnvironmentVariableIsSet(addressVariable)) {
    const QString configPath = m_folder.filePath(QStringLiteral("session.conf"));
    QFile config(configPath);
    if (!config.open(QIODevice::WriteOnly) || config.write(configuration(serviceFolders)) < 0) {
        return;
    }
    config.close();
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + configPath, QStringLiteral("--nofork"),
                    QStringLiteral("--print-address=1")});
    if (m_daemon.waitForStarted() && m_daemon.waitForReadyRead()) {
        m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
        qputenv(addressVariable, m_address.toUtf8());
    }
}

PrivateSessionBus::~PrivateSessionBus() {
    for (const QString& name : m_connectionNames) {
        QDBusConnection::disconnectFromBus(name);
    }
    if (m_hadAddress) {
        qputenv(addressVariable, m_previousAddress);
    } else {
        qunsetenv(addressVariable);
    }
    m_daemon.terminate();
    m_daemon.waitForFinished();
}

QDBusConnection PrivateSessionBus::connect() {
    static int counter = 0;
    const QString name = QStringLiteral("private-session-bus-%1").arg(++counter);
    m_connectionNames << name;
    return QDBusConnection::connectToBus(m_address, name);
}

qint64 PrivateSessionBus::ownerProcess(const QString& name) {
    const auto reply = connect().interface()->servicePid(name);
    return reply.isValid() ? reply.value() : 0;
}

} // namespace TestSupport
