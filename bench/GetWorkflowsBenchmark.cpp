// Times Quillet's GetWorkflows("tagged") on the session bus per call against a trivial service answering
// the same list (quillet_getworkflows_reference_service), calls alternating, in one run. Quillet must run
// already; getworkflows_vs_trivial_service.sh sets it up. Budget: at most 1.5× the trivial service.
// Usage: quillet_getworkflows_benchmark REFERENCE_SERVICE EXPECTED_TITLES [calls]
// Exits 1 over budget, 2 when the set-up fails.
#include <cstdio>
#include <cstdlib>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include "bench/BenchmarkSupport.h"

namespace {

const QString quilletName = QStringLiteral("co.ferrowin.Quillet");
const QString referenceName = QStringLiteral("org.example.GetWorkflowsReference");

// One reply together with the wall time its call took. A failed call is kept too, as an error
// message, for titlesOf to sort out.
struct Call {
    QDBusMessage message;
    qint64 nanoseconds = 0;
};

// Blocks until the reply arrives or 30 seconds pass. The clock covers the whole round trip over
// the bus, but not the reading of the list, which the callers do afterwards through titlesOf.
Call timedCall(const QDBusMessage& message) {
    QElapsedTimer timer;
    timer.start();
    QDBusMessage reply = QDBusConnection::sessionBus().call(message, QDBus::Block, 30000);
    return {std::move(reply), timer.nsecsElapsed()};
}

// An error reply, or one without exactly one argument, becomes an empty list, so the callers need
// only compare lists and have no error path of their own.
QStringList titlesOf(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1
               ? reply.arguments().constFirst().toStringList()
               : QStringList();
}

// Looks every 20 ms for up to 10 seconds. The last look, after the loop, decides the result, so a
// name that appears during the final sleep still counts.
bool waitForName(const QString& name) {
    const QDeadlineTimer deadline(10000);
    while (!QDBusConnection::sessionBus().interface()->isServiceRegistered(name) && !deadline.hasExpired()) {
        QThread::msleep(20);
    }
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(name);
}

// Returns 2 so that main can return the result directly, which keeps a failed set-up apart from
// the 1 of a run over budget.
int fail(const char* what) {
    std::fprintf(stderr, "getworkflows benchmark: %s\n", what);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: quillet_getworkflows_benchmark REFERENCE_SERVICE EXPECTED_TITLES [calls]\n");
        return 2;
    }
    const int calls = argc > 3 ? std::atoi(argv[3]) : 200;
    const int expectedTitles = std::atoi(argv[2]);
    if (!waitForName(quilletName)) {
        return fail("quillet is not on the session bus");
    }
    QDBusMessage quilletCall = QDBusMessage::createMethodCall(
        quilletName, QStringLiteral("/co/ferrowin/Quillet"), QStringLiteral("co.ferrowin.Quillet.Intents"),
        QStringLiteral("GetWorkflows"));
    quilletCall.setArguments({QStringLiteral("tagged")});
    // This call stays out of the measurements. Its list is written to the file for the reference
    // service and is what later answers are checked against.
    const QStringList titles = titlesOf(timedCall(quilletCall).message);
    if (titles.size() != expectedTitles) {
        std::fprintf(stderr, "getworkflows benchmark: quillet answered %lld titles, not %d\n",
                     static_cast<long long>(titles.size()), expectedTitles);
        return 2;
    }

    const QString titlesFile = QDir::tempPath() + QStringLiteral("/quillet-getworkflows-titles");
    QFile file(titlesFile);
    // The last title ends in a newline too, because the service splits at newlines and drops the
    // final piece: "A\nB\n" splits into "A", "B" and "", leaving two titles.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write((titles.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0) {
        return fail("cannot write the titles for the reference service");
    }
    // Closing flushes the buffered titles to disk, which must happen before the service starts and
    // reads them.
    file.close();
    QProcess reference;
    reference.setProcessChannelMode(QProcess::ForwardedChannels);
    reference.start(QString::fromLocal8Bit(argv[1]), {referenceName, titlesFile});
    // A started process is not yet on the bus, hence the second wait. The service registers its
    // object before its name, so once the name is there a call finds the method.
    if (!reference.waitForStarted() || !waitForName(referenceName)) {
        return fail("the reference service did not start");
    }
    QDBusMessage referenceCall = QDBusMessage::createMethodCall(
        referenceName, QStringLiteral("/"), QStringLiteral("org.example.GetWorkflowsReference"),
        QStringLiteral("GetWorkflows"));
    referenceCall.setArguments({QStringLiteral("tagged")});
    if (titlesOf(timedCall(referenceCall).message) != titles) {
        return fail("the reference service does not answer the same list");
    }

    std::vector<qint64> quilletTimes;
    std::vector<qint64> referenceTimes;
    // Alternating the calls spreads a change in the machine's load over both sides instead of
    // letting it fall on one.
    for (int call = 0; call < calls; ++call) {
        const Call fromQuillet = timedCall(quilletCall);
        const Call fromReference = timedCall(referenceCall);
        // Both answers are checked only after both calls were timed. The reference list was
        // compared in full before the loop, so its size is enough here.
        if (titlesOf(fromQuillet.message) != titles ||
            titlesOf(fromReference.message).size() != titles.size()) {
            return fail("a call answered another list");
        }
        quilletTimes.push_back(fromQuillet.nanoseconds);
        referenceTimes.push_back(fromReference.nanoseconds);
    }
    reference.terminate();
    reference.waitForFinished();
    QFile::remove(titlesFile);

    // Nanoseconds divided by 1e6 give milliseconds. Medians of 3 ms and 2 ms make a ratio of 1.5,
    // which still passes, as the limit itself is within budget.
    const double quilletMs = BenchmarkSupport::median(quilletTimes) / 1e6;
    const double referenceMs = BenchmarkSupport::median(referenceTimes) / 1e6;
    const double ratio = quilletMs / referenceMs;
    std::printf(
        "GetWorkflows tagged, %d titles: quillet %.2f ms, trivial service %.2f ms per call (medians of %d "
        "alternate calls): ratio %.2f× (budget 1.5×) %s\n",
        expectedTitles, quilletMs, referenceMs, calls, ratio, ratio <= 1.5 ? "within budget" : "OVER BUDGET");
    return ratio <= 1.5 ? 0 : 1;
}
