// The main window's first and second open, each timed from the show request to its first frame on screen,
// against a minimal Qt Quick window (one rectangle with a line of text) opened the same way, each start in a
// fresh process, alternately in one run, both drawn with the renderer quillet chooses for the display. The
// first open builds the QML engine and the window; the second shows the window the first built, after it
// was closed. Budget: at most 1.3× the reference for each.
//
// Usage, on a display: xvfb-run -a quillet_window_open_benchmark [runs]   (default 10)
// Exits 1 over budget, 2 when a set-up fails.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QQuickView>
#include <QTemporaryDir>

#include "DesktopUI/Qml/SceneGraphBackend.h"
#include "UI/MainWindow/MainWindow.h"
#include "UI/ViewModules.h"
#include "bench/BenchmarkSupport.h"

namespace {

constexpr double budgetRatio = 1.3;
constexpr int frameLimitMs = 30000;

[[noreturn]] void fail(const QString& message) {
    std::fprintf(stderr, "window_open: %s\n", qPrintable(message));
    std::fflush(stderr);
    std::_Exit(2);
}

// Milliseconds from show() to the window's first frame after it.
qint64 timeToFrame(const std::function<void()>& show, const std::function<QQuickWindow*()>& window) {
    QElapsedTimer elapsed;
    elapsed.start();
    show();
    QQuickWindow* shown = window();
    if (shown == nullptr) {
        fail(QStringLiteral("no window was built"));
    }
    bool swapped = false;
    const auto connection = QObject::connect(
        shown, &QQuickWindow::frameSwapped, shown, [&swapped] { swapped = true; }, Qt::QueuedConnection);
    const QDeadlineTimer deadline(frameLimitMs);
    while (!swapped && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    QObject::disconnect(connection);
    if (!swapped) {
        fail(QStringLiteral("no frame within %1 ms").arg(frameLimitMs));
    }
    return elapsed.elapsed();
}

// Closes the window and lets the window system take it off screen.
void close(QQuickWindow* window) {
    window->close();
    const QDeadlineTimer settled(200);
    while (!settled.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// One process's first and second open of the window `which`: prints "<first ms> <second ms>".
[[noreturn]] void measure(int argc, char** argv, const QString& which) {
    QApplication application(argc, argv);
    // Both windows draw as quillet's windows draw on this display.
    SceneGraphBackend::chooseForThisDisplay();
    std::unique_ptr<QQuickView> reference;
    std::function<void()> show;
    std::function<QQuickWindow*()> window;
    const QTemporaryDir folder;
    if (which == QStringLiteral("main")) {
        show = [] { MainWindow::shared().show(); };
        window = [] { return static_cast<QQuickWindow*>(MainWindow::shared().window()); };
    } else {
        const QString source = folder.filePath(QStringLiteral("Reference.qml"));
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write("import QtQuick\nRectangle {\n    width: 640\n    height: 480\n    color: \"white\"\n"
                       "    Text { anchors.centerIn: parent; text: \"Reference\" }\n}\n") < 0) {
            fail(QStringLiteral("cannot write ") + source);
        }
        file.close();
        show = [&reference, source] {
            if (!reference) {
                reference = std::make_unique<QQuickView>();
                reference->setSource(QUrl::fromLocalFile(source));
            }
            reference->show();
        };
        window = [&reference] { return static_cast<QQuickWindow*>(reference.get()); };
    }
    const qint64 first = timeToFrame(show, window);
    close(window());
    const qint64 second = timeToFrame(show, window);
    std::printf("%lld %lld\n", static_cast<long long>(first), static_cast<long long>(second));
    std::fflush(stdout);
    // The figures are taken; tearing down is no part of an open.
    std::_Exit(0);
}

// Runs `which` in a fresh process and a fresh home: {first, second}.
std::vector<qint64> runOnce(const QString& program, const QString& which, const QString& home) {
    QProcess start;
    start.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    start.start(program, {QStringLiteral("--measure"), which, home});
    if (!start.waitForFinished(120000) || start.exitStatus() != QProcess::NormalExit ||
        start.exitCode() != 0) {
        fail(QStringLiteral("a run of the %1 window failed").arg(which));
    }
    const QList<QByteArray> figures = start.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() != 2) {
        fail(QStringLiteral("a run of the %1 window printed no figures").arg(which));
    }
    return {figures[0].toLongLong(), figures[1].toLongLong()};
}

int runAll(const QString& program, int runs) {
    const QTemporaryDir root;
    if (!root.isValid()) {
        fail(QStringLiteral("no temporary folder"));
    }
    std::vector<qint64> firsts;
    std::vector<qint64> seconds;
    std::vector<qint64> referenceFirsts;
    std::vector<qint64> referenceSeconds;
    for (int run = 0; run < runs; ++run) {
        const auto main =
            runOnce(program, QStringLiteral("main"), root.filePath(QStringLiteral("main-%1").arg(run)));
        const auto reference = runOnce(program, QStringLiteral("reference"),
                                       root.filePath(QStringLiteral("reference-%1").arg(run)));
        std::printf("run %d: main window %lld / %lld ms, minimal Qt Quick window %lld / %lld ms\n", run + 1,
                    static_cast<long long>(main[0]), static_cast<long long>(main[1]),
                    static_cast<long long>(reference[0]), static_cast<long long>(reference[1]));
        firsts.push_back(main[0]);
        seconds.push_back(main[1]);
        referenceFirsts.push_back(reference[0]);
        referenceSeconds.push_back(reference[1]);
    }
    bool withinBudget = true;
    const auto report = [&withinBudget, runs](const char* what, qint64 figure, qint64 reference) {
        const double ratio =
            static_cast<double>(figure) / static_cast<double>(std::max<qint64>(reference, 1));
        std::printf(
            "main window %s open: median %lld ms, minimal Qt Quick window %lld ms (%d runs): ratio %.2f× "
            "(budget %.1f×)\n",
            what, static_cast<long long>(figure), static_cast<long long>(reference), runs, ratio,
            budgetRatio);
        withinBudget = withinBudget && ratio <= budgetRatio;
    };
    report("first", BenchmarkSupport::median(firsts), BenchmarkSupport::median(referenceFirsts));
    report("second", BenchmarkSupport::median(seconds), BenchmarkSupport::median(referenceSeconds));
    return withinBudget ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && qstrcmp(argv[1], "--measure") == 0) {
        if (!BenchmarkSupport::pointHomeInto(QString::fromLocal8Bit(argv[3]))) {
            fail(QStringLiteral("cannot prepare the home folders under ") + QString::fromLocal8Bit(argv[3]));
        }
        int qtArgc = 1;
        measure(qtArgc, argv, QString::fromLocal8Bit(argv[2]));
    }
    const QString program = QString::fromLocal8Bit(argv[0]);
    const QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 10;
    if (runs < 1) {
        fail(QStringLiteral("usage: quillet_window_open_benchmark [runs]"));
    }
    return runAll(program, runs);
}
