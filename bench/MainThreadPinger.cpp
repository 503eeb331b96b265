// Reads a running program's main-thread stalls from outside, for scripts: a MainThreadProbe on the session
// bus calls a method that the program answers on its main thread.
// Usage: quillet_main_thread_pinger <stop file> <bus name> <object path> <interface> <method>
// Pings until the stop file exists, then prints "<longest answer ms> <answered calls>"; exits 2 when the
// program never answered or stopped answering.
#include <cstdio>

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include "bench/MainThreadProbe.h"

namespace {

constexpr unsigned long stopFileCheckMs = 20;

} // namespace

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 6) {
        std::fprintf(stderr, "usage: quillet_main_thread_pinger <stop file> <bus name> <object path> "
                             "<interface> <method>\n");
        return 2;
    }
    const QString busAddress = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (busAddress.isEmpty()) {
        std::fprintf(stderr, "pinger: no session bus (DBUS_SESSION_BUS_ADDRESS is not set)\n");
        return 2;
    }
    const QString& stopFile = arguments[1];
    qint64 longestMs = 0;
    int answered = 0;
    {
        const MainThreadProbe probe({busAddress, arguments[2], arguments[3], arguments[4], arguments[5]});
        while (!QFile::exists(stopFile) && probe.longestMs() >= 0) {
            QThread::msleep(stopFileCheckMs);
        }
        longestMs = probe.longestMs();
        answered = probe.answeredCalls();
    }
    if (answered == 0) {
        std::fprintf(stderr, "pinger: the program never answered\n");
        return 2;
    }
    if (longestMs < 0) {
        std::fprintf(stderr, "pinger: the program stopped answering\n");
        return 2;
    }
    std::printf("%lld %d\n", static_cast<long long>(longestMs), answered);
    return 0;
}
