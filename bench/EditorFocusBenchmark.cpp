// The editor companion of the program a user runs: quillet, started on a display and a session bus of this
// benchmark's own with accessibility switched on and a tray, follows the stand-in Shortcuts editor (GTK,
// read over the accessibility bus) as it goes behind another window and comes back showing another
// workflow, 100 times, each change waited for until quillet's panel shows it. The longest stall of
// quillet's main thread is seen from outside: a thread here calls a method quillet answers on its main
// thread, one call every 5 ms, and keeps the longest wait for an answer. Budget: 50 ms.
// Reference, in the same run and the same process: 100 changes between two other applications, which
// quillet follows for its menu only.
//
// It also times the panel's first and later show, from the editor window's activation to the panel's window
// viewable, against a minimal Qt Quick window (quillet_panel_reference_window) that shows while a window of
// another application is active, activated the same way, alternately. The reference waits as long after the
// activation as the panel's design waits before it first reads the editor. Budget: at most 1.3×.
//
// Usage, on a display: xvfb-run -a quillet_editor_focus_benchmark [runs [path/to/quillet]]
//        (default: 5 runs of the quillet built beside this benchmark)
// Exits 1 over budget, 2 when a set-up fails.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "Platform/Accessibility/AtSpiAccessibility.h"
#include "Platform/Bundle/Bundle.h"
#include "Platform/Pasteboard/NamedPasteboard.h"
#include "Platform/Workspace/X11TestWindows.h"
#include "TestSupport/PrivateSessionBus.h"
#include "TestSupport/ShortcutsLibraryBuilder.h"
#include "bench/BenchmarkSupport.h"
#include "bench/MainThreadProbe.h"

namespace {

constexpr int changes = 100;
constexpr qint64 stallBudgetMs = 50;
constexpr double showBudget = 1.3;
// quillet registers for the editor's events half a second after its activation and shows the panel from the
// first reading after that: the reference window waits as long before it shows.
constexpr int designedWaitMs = 500;
constexpr int timedShows = 20;
constexpr int answerMs = 20000;
const QString editorID = QStringLiteral("com.apple.shortcuts");
const QString viewerIDs[] = {QStringLiteral("org.example.viewer"), QStringLiteral("org.example.reader")};
// The application whose window the reference window follows.
const QString notesID = QStringLiteral("org.example.notes");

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

// The last window xdotool finds with these search arguments, waiting for one to come.
std::optional<xcb_window_t> searchWindow(const QStringList& arguments) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"),
                  QStringList{QStringLiteral("search"), QStringLiteral("--sync")} + arguments);
    if (!xdotool.waitForFinished(answerMs) || xdotool.exitCode() != 0) {
        xdotool.kill();
        xdotool.waitForFinished();
        return std::nullopt;
    }
    bool ok = false;
    const xcb_window_t window = xdotool.readAllStandardOutput().trimmed().split('\n').last().toUInt(&ok);
    return ok ? std::optional(window) : std::nullopt;
}

// Sleeps in the event loop between looks: processEvents() alone returns at once when nothing is queued,
// and spinning on it would load the processor this benchmark measures.
void waitUntil(const std::function<bool()>& condition, const QString& what) {
    const QDeadlineTimer deadline(answerMs);
    QTimer wakeUp;
    wakeUp.start(5);
    while (!condition()) {
        if (deadline.hasExpired()) {
            fail(QStringLiteral("waited in vain for ") + what);
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

QString title(int number) {
    return QStringLiteral("Workflow %1").arg(number);
}

QString identifier(int number) {
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(number, 12, 10, QLatin1Char('0'));
}

// What the X server says of a window.
class WindowLooks {
public:
    WindowLooks()
        : m_connection(xcb_connect(nullptr, nullptr)) {
        const QByteArray name = "_NET_WM_NAME";
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection,
            xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(name.size()), name.constData()), nullptr);
        if (reply) {
            m_nameAtom = reply->atom;
        }
        std::free(reply);
        const QByteArray pid = "_NET_WM_PID";
        reply = xcb_intern_atom_reply(
            m_connection,
            xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(pid.size()), pid.constData()), nullptr);
        if (reply) {
            m_pidAtom = reply->atom;
        }
        std::free(reply);
    }
    ~WindowLooks() { xcb_disconnect(m_connection); }
    WindowLooks(const WindowLooks&) = delete;
    WindowLooks& operator=(const WindowLooks&) = delete;

    bool isViewable(xcb_window_t window) const {
        xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
        const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(reply);
        return viewable;
    }

    QString title(xcb_window_t window) const {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, window, m_nameAtom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
            nullptr);
        const QString text = reply
                                 ? QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                                                     xcb_get_property_value_length(reply))
                                 : QString();
        std::free(reply);
        return text;
    }

    // A viewable top-level window of the process whose title ends so; none while there is none. The
    // questions go out together, so a look costs about one round trip, whatever the number of windows.
    std::optional<xcb_window_t> viewableWindowOf(qint64 pid, const QString& titleEnd) const {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, root), nullptr);
        if (!tree) {
            return std::nullopt;
        }
        const xcb_window_t* children = xcb_query_tree_children(tree);
        const int count = xcb_query_tree_children_length(tree);
        std::vector<xcb_get_window_attributes_cookie_t> attributes;
        std::vector<xcb_get_property_cookie_t> pids;
        for (int index = 0; index < count; ++index) {
            attributes.push_back(xcb_get_window_attributes(m_connection, children[index]));
            pids.push_back(
                xcb_get_property(m_connection, 0, children[index], m_pidAtom, XCB_ATOM_CARDINAL, 0, 1));
        }
        std::optional<xcb_window_t> found;
        for (int index = 0; index < count; ++index) {
            xcb_get_window_attributes_reply_t* looks = xcb_get_window_attributes_reply(
                m_connection, attributes[static_cast<size_t>(index)], nullptr);
            xcb_get_property_reply_t* owner =
                xcb_get_property_reply(m_connection, pids[static_cast<size_t>(index)], nullptr);
            const bool candidate = looks && looks->map_state == XCB_MAP_STATE_VIEWABLE && owner &&
                                   xcb_get_property_value_length(owner) == 4 &&
                                   *static_cast<const uint32_t*>(xcb_get_property_value(owner)) == pid;
            std::free(looks);
            std::free(owner);
            if (!found && candidate && title(children[index]).endsWith(titleEnd)) {
                found = children[index];
            }
        }
        std::free(tree);
        return found;
    }

private:
    xcb_connection_t* m_connection;
    xcb_atom_t m_nameAtom = XCB_ATOM_NONE;
    xcb_atom_t m_pidAtom = XCB_ATOM_NONE;
};

// quillet as a user runs it, in the benchmark's home, on its bus and display.
class Quillet {
public:
    Quillet(const QString& program, const TestSupport::PrivateSessionBus& bus)
        : m_bundle(QFileInfo(program).dir().filePath(QStringLiteral("../share/quillet")), program) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QProcessEnvironment busEnvironment = bus.environment();
        for (const QString& name :
             {QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("AT_SPI_BUS_ADDRESS")}) {
            environment.insert(name, busEnvironment.value(name));
        }
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        // As the autostart entry starts it at login.
        m_process.start(program, {QStringLiteral("--hidden")});
        if (!m_process.waitForStarted(answerMs)) {
            fail(QStringLiteral("quillet did not start: ") + m_process.errorString());
        }
        waitUntil(
            [this] {
                m_errorOutput += m_process.readAllStandardError();
                return m_errorOutput.contains("Menu-bar item ready") ||
                       m_process.state() != QProcess::Running;
            },
            QStringLiteral("quillet's menu-bar item"));
        if (m_process.state() != QProcess::Running) {
            fail(QStringLiteral("quillet ended: ") + QString::fromLocal8Bit(m_errorOutput));
        }
        // Its log goes on; nobody reads it.
        QObject::connect(&m_process, &QProcess::readyReadStandardError, &m_process,
                         [this] { m_process.readAllStandardError(); });
    }
    ~Quillet() {
        m_process.terminate();
        if (!m_process.waitForFinished(answerMs)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    qint64 processIdentifier() const { return m_process.processId(); }
    QString bundleIdentifier() const { return m_bundle.bundleIdentifier().value_or(QString()); }

    // The application in front, as the export quillet keeps for its menu names it.
    QString exportedActiveApp() const {
        const auto text = Platform::NamedPasteboard(bundleIdentifier().toStdString() + ".des.combo").string();
        if (!text) {
            return {};
        }
        return QJsonDocument::fromJson(QByteArray::fromStdString(*text))
            .object()
            .value(QStringLiteral("activeAppID"))
            .toString();
    }

    bool isRunning() const { return m_process.state() == QProcess::Running; }

private:
    Platform::Bundle m_bundle;
    QProcess m_process;
    QByteArray m_errorOutput;
};

struct Desktop {
    X11TestWindows windows;
    WindowLooks looks;
    TestSupport::PrivateSessionBus bus{{}, TestSupport::PrivateSessionBus::Services::alsoDesktop};
    std::shared_ptr<Platform::AtSpiAccessibility> accessibility;
    QProcess trayer;
    QProcess editor;
    QProcess referenceWindow;
    std::unique_ptr<QProcess> notesProcess;
    xcb_window_t notes = XCB_WINDOW_NONE;
    std::vector<std::unique_ptr<QProcess>> viewerProcesses;
    xcb_window_t editorWindow = XCB_WINDOW_NONE;
    std::vector<xcb_window_t> viewers;

    Desktop() {
        if (!windows.isConnected() || !bus.isRunning() || !bus.startAccessibilityBus(answerMs).isValid()) {
            fail(QStringLiteral("no display, session bus or accessibility bus"));
        }
        accessibility = std::make_shared<Platform::AtSpiAccessibility>(bus.connect());
        accessibility->isProcessTrustedWithOptions(true);
        waitUntil([this] { return accessibility->isProcessTrusted(); },
                  QStringLiteral("accessibility switched on"));

        // Our tray icon goes into an XEmbed tray, as on a desktop without a StatusNotifierItem host.
        trayer.start(QStringLiteral("trayer"), {QStringLiteral("--edge"), QStringLiteral("top"),
                                                QStringLiteral("--align"), QStringLiteral("right")});
        if (!trayer.waitForStarted() ||
            !searchWindow({QStringLiteral("--class"), QStringLiteral("trayer")})) {
            fail(QStringLiteral("trayer showed no tray"));
        }

        writeDesktopEntry(editorID,
                          "Name=Shortcuts\nExec=shortcuts-editor\nStartupWMClass=com.apple.shortcuts\n");
        QProcessEnvironment environment = bus.environment();
        environment.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("x11"));
        editor.setProcessEnvironment(environment);
        editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        editor.start(QStringLiteral(QUILLET_SHORTCUTS_EDITOR),
                     {QStringLiteral("--title"), title(0), QStringLiteral("--workflow-id"), identifier(0)});
        const auto found =
            editor.waitForStarted()
                ? searchWindow({QStringLiteral("--name"), QLatin1Char('^') + title(0) + QLatin1Char('$')})
                : std::nullopt;
        if (!found) {
            fail(QStringLiteral("the stand-in editor did not show its window"));
        }
        editorWindow = *found;

        for (const QString& id : viewerIDs) {
            writeDesktopEntry(id, "Name=" + id.section(QLatin1Char('.'), -1).toUtf8() + "\nExec=true\n");
            auto& process = viewerProcesses.emplace_back(std::make_unique<QProcess>());
            process->start(QStringLiteral("cat"), {});
            if (!process->waitForStarted()) {
                fail(QStringLiteral("no viewer process"));
            }
            viewers.push_back(windows.createWindow(process->processId(), id.toUtf8(), id.toUtf8()));
        }
        writeDesktopEntry(notesID, "Name=Notes\nExec=true\n");
        notesProcess = std::make_unique<QProcess>();
        notesProcess->start(QStringLiteral("cat"), {});
        if (!notesProcess->waitForStarted()) {
            fail(QStringLiteral("no notes process"));
        }
        notes = windows.createWindow(notesProcess->processId(), notesID.toUtf8(), notesID.toUtf8());
        windows.setClientList({editorWindow, viewers[0], viewers[1], notes});
        windows.setActiveWindow(viewers[0]);
        referenceWindow.setProcessChannelMode(QProcess::ForwardedChannels);
        referenceWindow.start(QStringLiteral(QUILLET_PANEL_REFERENCE_PATH),
                              {QString::number(notes), QString::number(designedWaitMs)});
        if (!referenceWindow.waitForStarted()) {
            fail(QStringLiteral("the reference window did not start"));
        }
    }
    ~Desktop() {
        referenceWindow.terminate();
        referenceWindow.waitForFinished();
        notesProcess->closeWriteChannel();
        notesProcess->waitForFinished();
        editor.closeWriteChannel();
        editor.waitForFinished();
        for (const auto& process : viewerProcesses) {
            process->closeWriteChannel();
            process->waitForFinished();
        }
        trayer.terminate();
        trayer.waitForFinished();
    }
};

struct Session {
    Desktop& desktop;
    Quillet& quillet;
    xcb_window_t panel = XCB_WINDOW_NONE;
    int workflow = 0;

    bool panelShown() const { return panel != XCB_WINDOW_NONE && desktop.looks.isViewable(panel); }

    // Brings the window to the front and waits until quillet's export names its application and `shows`
    // holds; answers the milliseconds from the activation until `shows` first held.
    double bringToFront(xcb_window_t window, const QString& id, const std::function<bool()>& shows) {
        QElapsedTimer sinceActivation;
        sinceActivation.start();
        desktop.windows.setActiveWindow(window);
        std::optional<double> shownAfter;
        // Said before waitUntil() gives up, with what is seen instead.
        const QDeadlineTimer deadline(answerMs - 1000);
        waitUntil(
            [&] {
                if (deadline.hasExpired()) {
                    fail(QStringLiteral(
                             "waited in vain for %1 in front; the export names \"%2\", the panel is %3")
                             .arg(id, quillet.exportedActiveApp(),
                                  (panelShown() ? QStringLiteral("shown: ") : QStringLiteral("hidden: ")) +
                                      desktop.looks.title(panel) + QString::number(panel)));
                }
                if (!shownAfter && shows()) {
                    shownAfter = static_cast<double>(sinceActivation.nsecsElapsed()) / 1e6;
                }
                return shownAfter && quillet.exportedActiveApp() == id;
            },
            id + QStringLiteral(" in front"));
        return *shownAfter;
    }

    // A viewer in front, the editor behind it showing the next workflow (its title at once, its identifier
    // 300 ms later), then the editor back in front, waited for until the panel shows beside it. quillet
    // reads the editor window first once it has registered for its events, half a second after the
    // activation: by then the window has its identifier too. Answers the milliseconds from the editor's
    // activation to the panel's window viewable.
    double changeEditorFocusAndWorkflow() {
        bringToFront(desktop.viewers[0], viewerIDs[0], [&] { return !panelShown(); });
        workflow = (workflow + 1) % (changes + 1);
        desktop.editor.write((QStringLiteral("open ") + identifier(workflow) + QLatin1Char(' ') +
                              title(workflow) + QLatin1Char('\n'))
                                 .toUtf8());
        waitUntil([&] { return desktop.looks.title(desktop.editorWindow) == title(workflow); },
                  QStringLiteral("the editor's next workflow"));
        return bringToFront(desktop.editorWindow, editorID, [&] {
            if (panel == XCB_WINDOW_NONE) {
                // The panel's window, made at its first showing.
                if (!quillet.isRunning()) {
                    fail(QStringLiteral("quillet ended"));
                }
                panel = desktop.looks.viewableWindowOf(quillet.processIdentifier(), QStringLiteral("Tagger"))
                            .value_or(XCB_WINDOW_NONE);
            }
            return panelShown();
        });
    }

    // The panel's reference: a viewer in front, then the notes window, waited for until the reference window
    // shows; answers the milliseconds from the notes window's activation to the reference window viewable.
    double showReferenceWindow() {
        const qint64 referencePid = desktop.referenceWindow.processId();
        const auto referenceShown = [&] {
            return desktop.looks.viewableWindowOf(referencePid, QStringLiteral("Reference panel"))
                .has_value();
        };
        bringToFront(desktop.viewers[0], viewerIDs[0], [&] { return !referenceShown(); });
        return bringToFront(desktop.notes, notesID, referenceShown);
    }

    // The reference: one viewer in front, then the other.
    void changeFocus(int change) {
        const size_t next = static_cast<size_t>(change % 2 == 0 ? 1 : 0);
        bringToFront(desktop.viewers[next], viewerIDs[next], [] { return true; });
    }
};

// Processor time another process used so far, in milliseconds.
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

// What following an editor window costs while nothing happens: processor time per second of quillet and
// of the editor, with the editor in front (its identifier checked) and, as the reference, behind.
void measureIdleCost(Session& session) {
    constexpr int seconds = 10;
    const qint64 quillet = session.quillet.processIdentifier();
    const qint64 editor = session.desktop.editor.processId();
    const auto idleFor = [&] {
        const double quilletBefore = processCpuMs(quillet);
        const double editorBefore = processCpuMs(editor);
        QEventLoop idling;
        QTimer::singleShot(seconds * 1000, &idling, &QEventLoop::quit);
        idling.exec();
        return std::pair((processCpuMs(quillet) - quilletBefore) / seconds,
                         (processCpuMs(editor) - editorBefore) / seconds);
    };
    session.changeEditorFocusAndWorkflow();
    const auto [quilletFollowing, editorFollowing] = idleFor();
    session.bringToFront(session.desktop.viewers[0], viewerIDs[0], [&] { return !session.panelShown(); });
    const auto [quilletBehind, editorBehind] = idleFor();
    std::printf("idle, editor window in front: %.2f ms processor time per second in quillet, %.2f in the "
                "editor; editor behind: %.2f and %.2f\n",
                quilletFollowing, editorFollowing, quilletBehind, editorBehind);
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const QString program = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(QUILLET_APP_PATH);
    QCoreApplication application(argc, argv);
    const QTemporaryDir home;
    if (!home.isValid() || !BenchmarkSupport::pointHomeInto(home.path())) {
        fail(QStringLiteral("no private home"));
    }
    // The workflows the editor shows are in the library, among the real ones.
    TestSupport::ShortcutsLibraryBuilder library;
    library.addRealWorkflows();
    for (int number = 0; number <= changes; ++number) {
        library.addRow({static_cast<qint64>(library.rows().size()) + 1, title(number), identifier(number), 0,
                        std::nullopt});
    }
    QString error;
    if (!BenchmarkSupport::setUpFinishedHome(library, error)) {
        fail(error);
    }

    Desktop desktop;
    Quillet quillet(program, desktop.bus);
    waitUntil(
        [&] { return desktop.bus.ownerProcess(quillet.bundleIdentifier()) == quillet.processIdentifier(); },
        QStringLiteral("quillet's intents on the bus"));
    const QString objectPath =
        QLatin1Char('/') + QString(quillet.bundleIdentifier()).replace(QLatin1Char('.'), QLatin1Char('/'));
    MainThreadProbe probe({desktop.bus.address(), quillet.bundleIdentifier(), objectPath,
                           quillet.bundleIdentifier() + QStringLiteral(".Intents"),
                           QStringLiteral("IntentMetadata")});
    Session session{desktop, quillet};
    // The first showing of the panel and of each application is not part of the stalls measured; the
    // panel's and the reference window's first shows are timed.
    session.changeFocus(0);
    session.changeFocus(1);
    const double referenceFirstShow = session.showReferenceWindow();
    const double panelFirstShow = session.changeEditorFocusAndWorkflow();

    std::vector<qint64> stalls;
    std::vector<qint64> references;
    for (int run = 0; run < runs; ++run) {
        probe.reset();
        for (int change = 0; change < changes; ++change) {
            session.changeFocus(change);
        }
        const qint64 reference = probe.longestMs();
        probe.reset();
        for (int change = 0; change < changes; ++change) {
            session.changeEditorFocusAndWorkflow();
        }
        const qint64 stall = probe.longestMs();
        if (stall < 0 || reference < 0 || probe.answeredCalls() == 0 || !quillet.isRunning()) {
            fail(QStringLiteral("quillet stopped answering"));
        }
        std::printf("run %d: longest stall %lld ms following the editor, %lld ms for the reference\n",
                    run + 1, static_cast<long long>(stall), static_cast<long long>(reference));
        std::fflush(stdout);
        stalls.push_back(stall);
        references.push_back(reference);
    }
    // In microseconds, as the median is taken of whole numbers.
    std::vector<qint64> panelShows;
    std::vector<qint64> referenceShows;
    for (int show = 0; show < timedShows; ++show) {
        referenceShows.push_back(std::llround(session.showReferenceWindow() * 1000));
        panelShows.push_back(std::llround(session.changeEditorFocusAndWorkflow() * 1000));
    }
    const double panelLaterShow = static_cast<double>(BenchmarkSupport::median(panelShows)) / 1000;
    const double referenceLaterShow = static_cast<double>(BenchmarkSupport::median(referenceShows)) / 1000;
    const bool showsWithinBudget = panelFirstShow <= showBudget * referenceFirstShow &&
                                   panelLaterShow <= showBudget * referenceLaterShow;
    std::printf(
        "panel show, activation to window viewable: first %.0f ms against %.0f ms for a minimal Qt Quick "
        "window shown after the same designed %d ms wait (%.2f×); later %.0f ms against %.0f ms (%.2f×; "
        "medians of %d alternate shows); budget %.1f× %s\n",
        panelFirstShow, referenceFirstShow, designedWaitMs, panelFirstShow / referenceFirstShow,
        panelLaterShow, referenceLaterShow, panelLaterShow / referenceLaterShow, timedShows, showBudget,
        showsWithinBudget ? "within budget" : "OVER BUDGET");
    std::fflush(stdout);
    measureIdleCost(session);
    const qint64 stallMs = BenchmarkSupport::median(stalls);
    const qint64 referenceMs = BenchmarkSupport::median(references);
    std::printf(
        "longest main-thread stall over %d editor focus and workflow changes: median %lld ms over %d runs "
        "(budget %lld ms); the reference, %d changes between two other applications: median %lld ms "
        "(%.2fx)\n",
        changes, static_cast<long long>(stallMs), runs, static_cast<long long>(stallBudgetMs), changes,
        static_cast<long long>(referenceMs), referenceMs > 0 ? double(stallMs) / double(referenceMs) : 0.0);
    return stallMs <= stallBudgetMs && showsWithinBudget ? 0 : 1;
}
