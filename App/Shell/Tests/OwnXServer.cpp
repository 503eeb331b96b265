/*
 * Starts a virtual X server that picks its own free display number, and learns that number from
 * its standard output.
 */
#include "OwnXServer.h"

#include <QTest>

namespace {

constexpr int timeoutMilliseconds = 20000;

} // namespace

OwnXServer::OwnXServer() {
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp")});
    // The number may come in pieces, so only the line end completes it: "99\n" gives ":99".
    QByteArray number;
    const auto numberRead = [&] {
        number += m_server.readAllStandardOutput();
        return number.endsWith('\n');
    };
    if (m_server.waitForStarted(timeoutMilliseconds) && QTest::qWaitFor(numberRead, timeoutMilliseconds)) {
        m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    }
}

OwnXServer::~OwnXServer() {
    kill();
}

bool OwnXServer::kill() {
    // A server that already ended, or never started, counts as ended.
    if (m_server.state() == QProcess::NotRunning) {
        return true;
    }
    m_server.kill();
    return m_server.waitForFinished(timeoutMilliseconds);
}
