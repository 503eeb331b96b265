#include "Shell/Main.h"

#include <cstdio>
#include <optional>

#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include "Concurrency/Task.h"
#include "Intents/QuilletIntents.h"
#include "Platform/AppIntents/IntentBusService.h"
#include "Platform/RuntimeFolder/PrivateRuntimeFolder.h"
#include "Platform/SingleInstance/SingleInstanceClient.h"
#include "Platform/SingleInstance/SingleInstanceServer.h"
#include "Platform/System/TerminationSignals.h"
#include "Plinth/AppDetails/AppDetails.h"
#include "Plinth/Diagnosing/Log.h"
#include "Shell/LaunchOptions.h"
#include "Shell/LiveDependencies.h"
#include "Shell/MainDelegate.h"
#include "UI/MainWindow/MainWindow.h"
#include "UI/MenuBar/MenuBarMenu.h"

QUILLET_LOG_COMPONENT("QuilletApp")

// The compiled QML modules the windows are built from; the engine loads them when a window first shows.
Q_IMPORT_QML_PLUGIN(DesktopUIPlugin)
Q_IMPORT_QML_PLUGIN(Plinth_CustomViewsPlugin)
Q_IMPORT_QML_PLUGIN(Plinth_MarkdownExtensionsPlugin)
Q_IMPORT_QML_PLUGIN(Plinth_ViewExtensionsPlugin)
Q_IMPORT_QML_PLUGIN(Platform_HotKeys_RecorderPlugin)
Q_IMPORT_QML_PLUGIN(UI_MainWindow_HomeTabPlugin)
Q_IMPORT_QML_PLUGIN(UI_MainWindow_SettingsTabPlugin)
Q_IMPORT_QML_PLUGIN(UI_MainWindowPlugin)
Q_IMPORT_QML_PLUGIN(Platform_SoftwareUpdate_AlertPlugin)
Q_IMPORT_QML_PLUGIN(Vantry_VantryUIPlugin)

namespace {

void printLine(const QString& line) {
    std::fprintf(stderr, "quillet: %s\n", qUtf8Printable(line));
}

// Hands the start's request to the instance already running: the exit status when it was delivered or
// refused, nothing when no instance answered.
std::optional<int> handOver(const QString& folder, const LaunchOptions& options) {
    const auto request = options.urls.isEmpty() ? Platform::SingleInstanceRequest::reopen()
                                                : Platform::SingleInstanceRequest::openURLs(options.urls);
    switch (Platform::SingleInstanceClient::send(folder, request)) {
    case Platform::SingleInstanceClient::Result::Delivered:
        return 0;
    case Platform::SingleInstanceClient::Result::Refused:
        printLine(QStringLiteral("the running instance refused the request"));
        return 3;
    case Platform::SingleInstanceClient::Result::NoInstance:
    case Platform::SingleInstanceClient::Result::Failed:
        break;
    }
    return std::nullopt;
}

// The exit status of a start that found the instance lock taken.
int forwardToRunningInstance(const QString& folder, const LaunchOptions& options) {
    if (const auto status = handOver(folder, options)) {
        return *status;
    }
    printLine(QStringLiteral("the running instance did not answer"));
    return 4;
}

// A start while Quillet runs only hands over its request: it is forwarded here, before the GUI application
// (display connection, platform plugin, window libraries) is built. The exit status when it was handed
// over or refused; nothing when no instance answered, or the arguments need Qt's own options taken out
// first: then the GUI start decides, under the instance lock, as a first start does.
std::optional<int> forwardBeforeBuildingTheGUI(int argc, char** argv) {
    QStringList arguments;
    for (int index = 1; index < argc; ++index) {
        arguments.append(QString::fromLocal8Bit(argv[index]));
    }
    const auto parsed = LaunchOptions::parse(arguments);
    const auto* options = std::get_if<LaunchOptions>(&parsed);
    std::string folderProblem;
    const auto folderPath = Platform::PrivateRuntimeFolder::location();
    if (options == nullptr || !Platform::PrivateRuntimeFolder::ensure(folderPath, &folderProblem)) {
        return std::nullopt;
    }
    return handOver(QString::fromStdString(folderPath.string()), *options);
}

} // namespace

int main(int argc, char** argv) {
    QApplication::setApplicationName(AppDetails::appName());
    // Our own windows are known as this application even where its desktop entry is not installed.
    QApplication::setDesktopFileName(AppDetails::bundleIdentifier());
    QApplication::setApplicationVersion(AppDetails::version());
    if (const auto status = forwardBeforeBuildingTheGUI(argc, argv)) {
        return *status;
    }

    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // Every window carries Quillet's own icon, which title bars, task bars and window lists show.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/qt/qml/UI/MainWindow/Images/appIcon.svg")));

    const auto parsed = LaunchOptions::parse(QApplication::arguments().mid(1));
    if (const auto* reason = std::get_if<QString>(&parsed)) {
        printLine(*reason);
        printLine(LaunchOptions::usage());
        return 2;
    }
    const auto& options = std::get<LaunchOptions>(parsed);

    std::string folderProblem;
    const auto folderPath = Platform::PrivateRuntimeFolder::location();
    if (!Platform::PrivateRuntimeFolder::ensure(folderPath, &folderProblem)) {
        printLine(QStringLiteral("no private runtime folder: ") + QString::fromStdString(folderProblem));
        return 1;
    }
    const QString folder = QString::fromStdString(folderPath.string());
    Platform::SingleInstanceServer singleInstance(folder);
    switch (singleInstance.start()) {
    case Platform::SingleInstanceServer::StartResult::Listening:
        break;
    case Platform::SingleInstanceServer::StartResult::AnotherInstanceRunning:
        return forwardToRunningInstance(folder, options);
    case Platform::SingleInstanceServer::StartResult::Failed:
        printLine(QStringLiteral("cannot listen for other starts"));
        return 1;
    }

    const ShortcutsWorkflowDependencies workflows = LiveDependencies::shortcutsWorkflow();
    const MainWindowCommands window{[] { MainWindow::shared().show(); },
                                    [] { MainWindow::shared().show(RootViewTab::settings); }};
    Main app(workflows, MenuBarMenu::liveProvider(workflows, window));
    MainDelegate delegate([&app] { return app.hasTrayHost(); });
    delegate.applicationWillFinishLaunching();
    QLOG_INFO(QStringLiteral("Starting ") + AppDetails::processDescription());
    app.showMenuBarExtra();

    QObject::connect(&singleInstance, &Platform::SingleInstanceServer::urlsReceived, &application,
                     [&delegate](const QStringList& urls) { delegate.open(urls); });
    QObject::connect(&singleInstance, &Platform::SingleInstanceServer::reopenRequested, &application,
                     [&delegate] { delegate.applicationShouldHandleReopen(); });
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &application,
                     [&delegate] { delegate.applicationWillTerminate(); });
    Platform::System::TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &Platform::System::TerminationSignals::terminationRequested,
                     &application, [](int) { QApplication::quit(); });
    // Published once termination is handled, as reaching the bus can take a while (the bus may be started
    // for the display first). Only the instance that holds the single-instance socket gets here, so the bus
    // name is owned once; a call that started Quillet through its service file waits for the name and is
    // answered by the loop.
    Platform::AppIntents::IntentBusService intents(QuilletIntents::liveRegistry(),
                                                   QuilletIntents::interfaceName());
    intents.publish(QDBusConnection::sessionBus(), QuilletIntents::busName(), QuilletIntents::objectPath());

    // Launching finishes once the event loop runs; URLs given to this start are handled after that.
    QTimer::singleShot(0, &application, [&delegate, &options] {
        delegate.applicationDidFinishLaunching(options.launchedHidden);
        if (!options.urls.isEmpty()) {
            delegate.open(options.urls);
        }
    });

    const int status = QApplication::exec();
    // No turn of the event loop comes any more: release what still waits for one.
    Concurrency::abandonUnfinishedTasks();
    QLOG_INFO(QStringLiteral("Quitting"));
    return status;
}
