// Reads a running program's main-thread stalls from outside: calls a D-Bus method that the program answers
// on its main thread every 5 ms, one call at a time, and records the longest wait for an answer. Calls made
// before the name has an owner are not counted; once it answered, a failed call ends the run.
// Usage: quillet_main_thread_pinger <stop file> <bus name> <object path> <interface> <method>
// Pings until the stop file exists, then prints "<longest answer ms> <answered calls>"; exits 2 when the
// program never answered or stopped answering.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFile>

namespace {

constexpr auto interval = std::chrono::milliseconds(5);
constexpr int answerLimitMs = 20000;

} // namespace

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 6) {
        std::fprintf(stderr, "usage: quillet_main_thread_pinger <stop file> <bus name> <object path> "
                             "<interface> <method>\n");
        return 2;
    }
    const QString& stopFile = arguments[1];
    const QDBusMessage call =
        QDBusMessage::createMethodCall(arguments[2], arguments[3], arguments[4], arguments[5]);
    QDBusConnection bus = QDBusConnection::sessionBus();
    qint64 longestMs = 0;
    int answered = 0;
    while (!QFile::exists(stopFile)) {
        const auto next = std::chrono::steady_clock::now() + interval;
        QElapsedTimer waited;
        waited.start();
        const QDBusMessage reply = bus.call(call, QDBus::Block, answerLimitMs);
        const qint64 waitedMs = waited.elapsed();
        if (reply.type() == QDBusMessage::ReplyMessage) {
            longestMs = std::max(longestMs, waitedMs);
            ++answered;
        } else if (answered > 0) {
            std::fprintf(stderr, "pinger: the program stopped answering: %s\n",
                         qPrintable(reply.errorMessage()));
            return 2;
        }
        std::this_thread::sleep_until(next);
    }
    if (answered == 0) {
        std::fprintf(stderr, "pinger: the program never answered\n");
        return 2;
    }
    std::printf("%lld %d\n", static_cast<long long>(longestMs), answered);
    return 0;
}
