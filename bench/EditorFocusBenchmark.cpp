// The editor companion on a real display: the stand-in Shortcuts editor (GTK, read over the desktop's
// accessibility bus on a private session bus) goes behind another window and comes back showing another
// workflow, 100 times, each change waited for until the panel shows it. Measured from outside: a 1 ms
// timer on the main thread, whose largest lateness is the longest stall. Budget: 50 ms.
// Reference, in the same run: the same 100 changes followed only by the application-in-front tracking.
//
// Usage, on a display: xvfb-run -a quillet_editor_focus_benchmark [runs]   (default 5)
// Exits 1 over budget, 2 when a set-up fails.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include "ApplicationMonitoring/WorkspaceNotificationManager.h"
#include "Platform/Accessibility/AtSpiAccessibility.h"
#include "Platform/System/Gui/LiveScreens.h"
#include "Platform/Workspace/LinuxWorkspace.h"
#include "Platform/Workspace/X11TestWindows.h"
#include "ShortcutsEditorUI/Inspector/ShortcutsInspectorState.h"
#include "TestSupport/PrivateSessionBus.h"
#include "bench/BenchmarkSupport.h"

namespace {

constexpr int changes = 100;
constexpr qint64 stallBudgetMs = 50;
constexpr int answerMs = 20000;
const QString editorID = QStringLiteral("com.apple.shortcuts");
const QString viewerID = QStringLiteral("org.example.viewer");

[[noreturn]] void fail(const QString& message) {
    std::fprintf(stderr, "editor_focus: %s\n", qPrintable(message));
    std::fflush(stderr);
    std::_Exit(2);
}

void writeDesktopEntry(const QString& id, const QByteArray& body) {
    const QString applications = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
    QDir().mkpath(applications);
    QFile file(applications + QLatin1Char('/') + id + QStringLiteral(".desktop"));
    if (!file.open(QIODevice::WriteOnly)) {
        fail(QStringLiteral("cannot write ") + file.fileName());
    }
    file.write("[Desktop Entry]\nType=Application\n" + body);
}

std::optional<xcb_window_t> windowNamed(const QString& title) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--name"),
                   QLatin1Char('^') + title + QLatin1Char('$')});
    if (!xdotool.waitForFinished(answerMs) || xdotool.exitCode() != 0) {
        return std::nullopt;
    }
    bool ok = false;
    const xcb_window_t window = xdotool.readAllStandardOutput().trimmed().split('\n').last().toUInt(&ok);
    return ok ? std::optional(window) : std::nullopt;
}

// The main thread's largest lateness, as a 1 ms timer sees it.
class StallMeter {
public:
    StallMeter() {
        m_ticks.setTimerType(Qt::PreciseTimer);
        m_ticks.setInterval(1);
        QObject::connect(&m_ticks, &QTimer::timeout,
                         [this] { m_longest = std::max(m_longest, m_sinceTick.restart()); });
    }
    void start() {
        m_longest = 0;
        m_sinceTick.start();
        m_ticks.start();
    }
    qint64 stop() {
        m_ticks.stop();
        return m_longest;
    }

private:
    QTimer m_ticks;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
};

// Sleeps in the event loop between looks: processEvents() alone returns at once when nothing is queued,
// and spinning on it would load the processor this benchmark measures.
void waitUntil(const std::function<bool()>& condition, const char* what) {
    const QDeadlineTimer deadline(answerMs);
    QTimer wakeUp;
    wakeUp.start(5);
    while (!condition()) {
        if (deadline.hasExpired()) {
            fail(QStringLiteral("waited in vain for ") + QLatin1String(what));
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

struct Desktop {
    X11TestWindows windows;
    TestSupport::PrivateSessionBus bus{{}, TestSupport::PrivateSessionBus::Services::alsoDesktop};
    std::shared_ptr<Platform::AtSpiAccessibility> accessibility;
    QProcess editor;
    QProcess viewerProcess;
    xcb_window_t editorWindow = XCB_WINDOW_NONE;
    xcb_window_t viewer = XCB_WINDOW_NONE;
    int workflow = 0;

    Desktop() {
        if (!windows.isConnected() || !bus.isRunning() || !bus.startAccessibilityBus(answerMs).isValid()) {
            fail(QStringLiteral("no display, session bus or accessibility bus"));
        }
        accessibility = std::make_shared<Platform::AtSpiAccessibility>(bus.connect());
        accessibility->isProcessTrustedWithOptions(true);
        waitUntil([this] { return accessibility->isProcessTrusted(); }, "accessibility switched on");
        writeDesktopEntry(editorID,
                          "Name=Shortcuts\nExec=shortcuts-editor\nStartupWMClass=com.apple.shortcuts\n");
        writeDesktopEntry(viewerID, "Name=Viewer\nExec=true\n");

        QProcessEnvironment environment = bus.environment();
        environment.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("x11"));
        editor.setProcessEnvironment(environment);
        editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        editor.start(QStringLiteral(QUILLET_SHORTCUTS_EDITOR),
                     {QStringLiteral("--title"), title(0), QStringLiteral("--workflow-id"), identifier(0)});
        const auto found = editor.waitForStarted() ? windowNamed(title(0)) : std::nullopt;
        if (!found) {
            fail(QStringLiteral("the stand-in editor did not show its window"));
        }
        editorWindow = *found;
        viewerProcess.start(QStringLiteral("cat"), {});
        if (!viewerProcess.waitForStarted()) {
            fail(QStringLiteral("no viewer process"));
        }
        viewer = windows.createWindow(viewerProcess.processId(), viewerID.toUtf8(), viewerID.toUtf8());
        windows.setClientList({editorWindow, viewer});
    }
    ~Desktop() {
        editor.closeWriteChannel();
        viewerProcess.closeWriteChannel();
        editor.waitForFinished();
        viewerProcess.waitForFinished();
    }

    static QString title(int number) { return QStringLiteral("Workflow %1").arg(number); }
    static QString identifier(int number) {
        return QStringLiteral("00000000-0000-4000-8000-%1").arg(number, 12, 10, QLatin1Char('0'));
    }

    // The viewer in front, then the editor back in front showing the next workflow (its identifier
    // 300 ms after its title); each change is waited for with `seen`.
    void changeFocusAndWorkflow(const std::function<bool(bool editorInFront, const QString& id)>& seen) {
        windows.setActiveWindow(viewer);
        waitUntil([&] { return seen(false, {}); }, "the viewer in front");
        ++workflow;
        editor.write((QStringLiteral("open ") + identifier(workflow) + QLatin1Char(' ') + title(workflow) +
                      QLatin1Char('\n'))
                         .toUtf8());
        windows.setActiveWindow(editorWindow);
        waitUntil([&] { return seen(true, identifier(workflow)); }, "the editor's workflow");
    }
};

// Longest stalls over the changes: with the editor companion following, and the reference.
std::pair<qint64, qint64> measureOnce(Desktop& desktop) {
    StallMeter meter;
    const auto workspace = std::make_shared<Platform::LinuxWorkspace>();
    const auto manager = std::make_shared<WorkspaceNotificationManager>(workspace);
    const auto inFront = [&](bool editorInFront) {
        return manager->currentActiveApp().bundleID == (editorInFront ? editorID : viewerID);
    };

    meter.start();
    for (int change = 0; change < changes; ++change) {
        desktop.changeFocusAndWorkflow(
            [&](bool editorInFront, const QString&) { return inFront(editorInFront); });
    }
    const qint64 reference = meter.stop();

    ShortcutsInspectorState state(
        {manager, workspace, desktop.accessibility, std::make_shared<Platform::System::LiveScreens>(), {}});
    const auto panelShows = [&](bool editorInFront, const QString& id) {
        const FloatingPanelController* controller = state.existingPanelController();
        const bool visible = controller && controller->panel()->isVisible();
        return inFront(editorInFront) && visible == editorInFront &&
               (!editorInFront || state.activeShortcutsWindowIdentifier() == id);
    };
    // The panel's first showing builds its window and view: not part of what is measured.
    desktop.changeFocusAndWorkflow(panelShows);
    meter.start();
    for (int change = 0; change < changes; ++change) {
        desktop.changeFocusAndWorkflow(panelShows);
    }
    return {meter.stop(), reference};
}

// Processor time used so far, in milliseconds: this process's (all its threads) and another's.
double ownCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

double processCpuMs(qint64 process) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(process));
    if (!stat.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("cannot read ") + stat.fileName());
    }
    // Fields 14 and 15, counted after the command's closing parenthesis.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) * 1000.0 /
           static_cast<double>(sysconf(_SC_CLK_TCK));
}

// What following an editor window costs while nothing happens: processor time per second of Quillet and
// of the editor, with the editor in front (its identifier checked) and, as the reference, behind.
void measureIdleCost(Desktop& desktop) {
    constexpr int seconds = 10;
    const auto workspace = std::make_shared<Platform::LinuxWorkspace>();
    const auto manager = std::make_shared<WorkspaceNotificationManager>(workspace);
    ShortcutsInspectorState state(
        {manager, workspace, desktop.accessibility, std::make_shared<Platform::System::LiveScreens>(), {}});
    const auto idleFor = [&] {
        const double own = ownCpuMs();
        const double editor = processCpuMs(desktop.editor.processId());
        QEventLoop idling;
        QTimer::singleShot(seconds * 1000, &idling, &QEventLoop::quit);
        idling.exec();
        return std::pair((ownCpuMs() - own) / seconds,
                         (processCpuMs(desktop.editor.processId()) - editor) / seconds);
    };
    desktop.changeFocusAndWorkflow([&](bool editorInFront, const QString& id) {
        const FloatingPanelController* controller = state.existingPanelController();
        const bool visible = controller && controller->panel()->isVisible();
        return visible == editorInFront && (!editorInFront || state.activeShortcutsWindowIdentifier() == id);
    });
    const auto [ownFollowing, editorFollowing] = idleFor();
    desktop.windows.setActiveWindow(desktop.viewer);
    waitUntil([&] { return !state.existingPanelController()->panel()->isVisible(); }, "the panel hidden");
    const auto [ownBehind, editorBehind] = idleFor();
    std::printf(
        "idle, editor window in front (identifier read every %.1f s): %.2f ms processor time per second "
        "in Quillet, %.2f in the editor; editor behind: %.2f and %.2f\n",
        ShortcutsAppInspector::identifierCheckSeconds, ownFollowing, editorFollowing, ownBehind,
        editorBehind);
}

qint64 median(std::vector<qint64> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    qputenv("QT_QUICK_BACKEND", "software");
    QApplication application(argc, argv);
    const QTemporaryDir home;
    if (!home.isValid() || !BenchmarkSupport::pointHomeInto(home.path())) {
        fail(QStringLiteral("no private home"));
    }
    Desktop desktop;
    std::vector<qint64> stalls;
    std::vector<qint64> references;
    for (int run = 0; run < runs; ++run) {
        const auto [stall, reference] = measureOnce(desktop);
        std::printf("run %d: longest stall %lld ms following the editor, %lld ms for the reference\n",
                    run + 1, static_cast<long long>(stall), static_cast<long long>(reference));
        std::fflush(stdout);
        stalls.push_back(stall);
        references.push_back(reference);
    }
    measureIdleCost(desktop);
    const qint64 stallMs = median(stalls);
    std::printf(
        "longest main-thread stall over %d editor focus and workflow changes: median %lld ms over %d runs "
        "(budget %lld ms); the reference without the editor companion: median %lld ms\n",
        changes, static_cast<long long>(stallMs), runs, static_cast<long long>(stallBudgetMs),
        static_cast<long long>(median(references)));
    return stallMs <= stallBudgetMs ? 0 : 1;
}
