/*
 * Turns the windows of an X11 session into applications and posts what changes among them. The
 * constructor subscribes to root window properties, takes a first snapshot and queues
 * startWatching, which ties the event socket to handleEvents. That method compares fresh reads
 * with the snapshot and posts the differences. Windows become applications in applicationsOf,
 * through a cache of identities that shares m_mutex with the desktop entry index. Finding and
 * launching applications rest on desktop files and need no X connection.
 */
#include "LinuxWorkspace.h"

#include <cstdlib>

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>

#include "Platform/UnifiedLog/UnifiedLog.h"
#include "Platform/Workspace/DesktopCommandLine.h"
#include "Platform/Workspace/FrontmostFollower.h"
#include "Platform/Workspace/TaskbarPresence.h"

namespace Platform {

namespace {

constexpr const char* logComponent = "Workspace";

void logError(const QString& message) {
    UnifiedLog::write(logComponent, UnifiedLog::Level::Error, message);
}

// One process can own windows of different classes, so the process number alone is not enough. The
// line breaks keep the parts apart: instance "ab" with class "c" differs from "a" with "bc".
QString identityKey(const WindowFacts& facts) {
    return QString::number(facts.processIdentifier) + QLatin1Char('\n') + facts.classInstance +
           QLatin1Char('\n') + facts.className;
}

bool contains(const QList<RunningApplication>& applications, const RunningApplication& application) {
    return std::any_of(
        applications.cbegin(), applications.cend(),
        [&application](const RunningApplication& other) { return other.isSameApplication(application); });
}

} // namespace

LinuxWorkspace::LinuxWorkspace()
    : m_query(X11Connection::open())
    , m_resolver(m_processes, ApplicationIdentityResolver::OwnApplication::current()) {
    if (!m_query) {
        logError(QStringLiteral("No X11 display: the frontmost application cannot be known in this session"));
        return;
    }
    // Events get a connection of their own. Waiting for a reply on a connection can also pull
    // events off its socket into memory, and the notifier, which watches the socket, would then
    // stay silent about them.
    m_events = X11Connection::open();
    if (!m_events) {
        return;
    }
    // Watching starts before the first look, so no change between the two is missed.
    m_events->watchRootProperties();
    m_knownApplications = applicationsOf(m_query->clientList(), true);
    m_frontmost = FrontmostFollower(frontmostApplication());

    // The notifier and the window filter belong to the main thread, whichever thread asked first.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        moveToThread(application->thread());
    }
    // Queued, so it runs in the thread the object now lives in, once that thread's event loop
    // turns. The notifier has to be created there, as its parent is this object.
    QMetaObject::invokeMethod(this, &LinuxWorkspace::startWatching, Qt::QueuedConnection);
}

LinuxWorkspace::~LinuxWorkspace() = default;

void LinuxWorkspace::startWatching() {
    m_notifier =
        new QSocketNotifier(xcb_get_file_descriptor(m_events->connection()), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &LinuxWorkspace::handleEvents);
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        // Takes the policy as it stands now, which covers a setActivationPolicy call made before
        // this object existed.
        m_taskbar = new TaskbarPresence(
            m_policy == ActivationPolicy::Regular,
            [this](WId window, bool skips) {
                m_query->setSkipsTaskbar(static_cast<xcb_window_t>(window), skips);
            },
            this);
    }
    // Changes since the constructor began watching may already be waiting in the connection's
    // queue, where they no longer wake the notifier, so they are handled at once.
    handleEvents();
}

void LinuxWorkspace::handleEvents() {
    bool clientsChanged = false;
    bool activeChanged = false;
    // Empties the queue before acting, so a burst of ten changes to the client list leads to one
    // comparison. Each event is allocated by xcb and has to be freed here.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_events->connection())) {
        // The top bit only marks an event sent by another client; masking it leaves the event
        // type.
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
            if (notify->window == m_events->root()) {
                clientsChanged = clientsChanged || notify->atom == m_events->ewmh()->_NET_CLIENT_LIST;
                activeChanged = activeChanged || notify->atom == m_events->ewmh()->_NET_ACTIVE_WINDOW;
            }
        }
        std::free(event);
    }
    if (m_events->hasError()) {
        logError(
            QStringLiteral("Lost the connection to the X server: application changes are no longer seen"));
        // A closed socket keeps reporting itself readable, so an enabled notifier would call this
        // method again and again.
        m_notifier->setEnabled(false);
        return;
    }

    // Launches come before the activation they cause, terminations after the activation that follows them.
    QList<RunningApplication> terminated;
    if (clientsChanged) {
        // With an editor and a terminal known, and a terminal and a browser found now, the browser
        // is posted as launched here and the editor is kept in the list for the end.
        const QList<RunningApplication> current = applicationsOf(m_query->clientList(), true);
        for (const RunningApplication& application : current) {
            if (!contains(m_knownApplications, application)) {
                post({WorkspaceNotification::Kind::Launched, application});
            }
        }
        for (const RunningApplication& application : std::as_const(m_knownApplications)) {
            if (!contains(current, application)) {
                terminated.append(application);
            }
        }
        m_knownApplications = current;
    }
    if (activeChanged) {
        const ActiveWindowRead active = readActiveWindow();
        if (active.kind == ActiveWindowRead::Kind::None) {
            UnifiedLog::write(logComponent, UnifiedLog::Level::Info,
                              QStringLiteral("No active window: the application in front is kept"));
        }
        for (const WorkspaceNotification& change : m_frontmost.follow(active)) {
            post(change);
        }
    }
    for (const RunningApplication& application : std::as_const(terminated)) {
        post({WorkspaceNotification::Kind::Terminated, application});
    }
}

ActiveWindowRead LinuxWorkspace::readActiveWindow() const {
    const std::optional<xcb_window_t> window = m_query->activeWindow();
    if (!window) {
        return {};
    }
    // The window may close between the two requests; value(0) then gives no facts, even for an
    // empty list. The result is still of kind Window but without an application, which makes the
    // follower post just a deactivation.
    const std::optional<WindowFacts> facts = m_query->windowFacts({*window}).value(0);
    const QList<RunningApplication> applications = applicationsOf({*window}, false);
    const bool ownToolWindow =
        facts && facts->isUtility && facts->processIdentifier == QCoreApplication::applicationPid();
    return {ownToolWindow ? ActiveWindowRead::Kind::OwnToolWindow : ActiveWindowRead::Kind::Window,
            applications.isEmpty() ? std::nullopt : std::optional(applications.first())};
}

// Asks the X server instead of m_frontmost, which belongs to the main thread and is not yet filled
// when the constructor calls this.
std::optional<RunningApplication> LinuxWorkspace::frontmostApplication() const {
    if (!m_query) {
        return std::nullopt;
    }
    return readActiveWindow().application;
}

QList<RunningApplication> LinuxWorkspace::runningApplications() const {
    if (!m_query) {
        return {};
    }
    return applicationsOf(m_query->clientList(), false);
}

// One value per application, in the order of its first window; an application shows in the task bar
// when any of its windows does.
QList<RunningApplication> LinuxWorkspace::applicationsOf(const QList<xcb_window_t>& windows,
                                                         bool pruneCache) const {
    // The server is asked before the mutex is taken, so other threads do not wait for its answer.
    const QList<std::optional<WindowFacts>> facts = m_query->windowFacts(windows);
    QMutexLocker lock(&m_mutex);
    // Has to come before the first resolve, because a changed index empties the identity cache.
    // The reference holds only while the mutex does, as a later call may replace the index.
    const DesktopEntryIndex& index = currentIndex();
    QList<RunningApplication> applications;
    QHash<QString, RunningApplication> seen;
    for (const std::optional<WindowFacts>& window : facts) {
        if (!window) {
            continue;
        }
        const RunningApplication application = resolve(*window, index);
        seen.insert(identityKey(*window), m_identities.value(identityKey(*window)));
        auto existing =
            std::find_if(applications.begin(), applications.end(),
                         [&application](const auto& other) { return other.isSameApplication(application); });
        if (existing == applications.end()) {
            applications.append(application);
        } else if (application.activationPolicy == ActivationPolicy::Regular) {
            existing->activationPolicy = ActivationPolicy::Regular;
        }
    }
    // Keeps just the identities of the windows passed in, so closed windows do not pile up in the
    // cache. Pass true only with the full client list: a single window would throw out all the
    // others.
    if (pruneCache) {
        m_identities = seen;
    }
    return applications;
}

RunningApplication LinuxWorkspace::resolve(const WindowFacts& facts, const DesktopEntryIndex& index) const {
    const QString key = identityKey(facts);
    auto cached = m_identities.constFind(key);
    RunningApplication application =
        cached != m_identities.cend() ? *cached : *m_identities.insert(key, m_resolver.resolve(facts, index));
    // Set on the copy and not in the cache, since a window can enter or leave the task bar while
    // its identity stays the same.
    application.activationPolicy =
        facts.skipsTaskbar ? ActivationPolicy::Accessory : ActivationPolicy::Regular;
    return application;
}

const DesktopEntryIndex& LinuxWorkspace::currentIndex() const {
    if (!m_index || !m_index->isCurrent()) {
        m_index = DesktopEntryIndex::current();
        // The cached identities were resolved against the old index and could miss an entry that
        // was just added.
        m_identities.clear();
    }
    return *m_index;
}

std::optional<QString> LinuxWorkspace::locateApplication(const QString& bundleIdentifier) const {
    QMutexLocker lock(&m_mutex);
    if (const auto entry = currentIndex().application(bundleIdentifier)) {
        return entry->filePath;
    }
    return std::nullopt;
}

LaunchStatus LinuxWorkspace::launchApplication(const QString& desktopFilePath) {
    // Copied out of the index, so the lock is released before the process starts.
    std::optional<DesktopEntry> entry;
    {
        QMutexLocker lock(&m_mutex);
        const DesktopEntryIndex& index = currentIndex();
        entry = index.applicationAt(desktopFilePath);
        if (!entry) {
            // A file the index does not hold is read directly, with its name as the id:
            // "org.example.Editor.desktop" gives "org.example.Editor", as only the last suffix is
            // cut.
            const QString fileName = QFileInfo(desktopFilePath).completeBaseName();
            entry = DesktopEntry::read(desktopFilePath, fileName, index.locale());
        }
    }
    if (!entry || !entry->isApplication()) {
        logError(QStringLiteral("No application to launch at ") + desktopFilePath);
        return LaunchStatus::NotFound;
    }
    const std::optional<QStringList> arguments = DesktopCommandLine::arguments(*entry);
    if (!arguments) {
        logError(QStringLiteral("The command of ") + entry->id + QStringLiteral(" cannot be read"));
        return LaunchStatus::InvalidCommand;
    }
    // Detached and without a startup notification id: the application starts without being brought forward.
    QProcess process;
    // The first argument is the program and the others follow it, so a list that gets here must
    // not be empty.
    process.setProgram(arguments->first());
    process.setArguments(arguments->mid(1));
    process.setWorkingDirectory(entry->workingDirectory);
    // The environment set below replaces the inherited one as a whole, so it starts as a full copy
    // that loses just these two variables.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DESKTOP_STARTUP_ID"));
    environment.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
    process.setProcessEnvironment(environment);
    if (!process.startDetached()) {
        logError(QStringLiteral("Could not start ") + entry->id + QStringLiteral(": ") +
                 process.errorString());
        return LaunchStatus::StartFailed;
    }
    return LaunchStatus::Launched;
}

ActivationPolicy LinuxWorkspace::activationPolicy() const {
    return m_policy;
}

void LinuxWorkspace::setActivationPolicy(ActivationPolicy policy) {
    m_policy = policy;
    // Until startWatching has run, or in a process without a GUI, there is nothing to update and
    // the policy is only stored.
    if (m_taskbar != nullptr) {
        m_taskbar->setShown(policy == ActivationPolicy::Regular);
    }
}

} // namespace Platform
