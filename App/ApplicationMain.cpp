#include "ApplicationMain.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include "Concurrency/Task.h"
#include "Coordination/PermissionsSummary.h"
#include "Intents/QuilletIntents.h"
#include "Platform/AppIntents/IntentBusService.h"
#include "Platform/RuntimeFolder/PrivateRuntimeFolder.h"
#include "Platform/SingleInstance/SingleInstanceServer.h"
#include "Platform/System/TerminationSignals.h"
#include "Plinth/AppDetails/AppDetails.h"
#include "Plinth/Diagnosing/Log.h"
#include "Shell/HandOver.h"
#include "Shell/LaunchOptions.h"
#include "Shell/LiveDependencies.h"
#include "Shell/Main.h"
#include "Shell/MainDelegate.h"
#include "UI/MainWindow/MainWindow.h"
#include "UI/MenuBar/MenuBarMenu.h"
#include "UI/ViewModules.h"

QUILLET_LOG_COMPONENT("QuilletApp")

int quilletApplicationMain(int argc, char** argv) {
    QApplication::setApplicationName(AppDetails::appName());
    // Our own windows are known as this application even where its desktop entry is not installed.
    QApplication::setDesktopFileName(AppDetails::bundleIdentifier());
    QApplication::setApplicationVersion(AppDetails::version());
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // Every window carries Quillet's own icon, which title bars, task bars and window lists show.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/qt/qml/UI/MainWindow/Images/appIcon.svg")));

    const auto parsed = LaunchOptions::parse(QApplication::arguments().mid(1));
    if (const auto* reason = std::get_if<QString>(&parsed)) {
        HandOver::printLine(*reason);
        HandOver::printLine(LaunchOptions::usage());
        return 2;
    }
    const auto& options = std::get<LaunchOptions>(parsed);

    std::string folderProblem;
    const auto folderPath = Platform::PrivateRuntimeFolder::location();
    if (!Platform::PrivateRuntimeFolder::ensure(folderPath, &folderProblem)) {
        HandOver::printLine(QStringLiteral("no private runtime folder: ") +
                            QString::fromStdString(folderProblem));
        return 1;
    }
    const QString folder = QString::fromStdString(folderPath.string());
    Platform::SingleInstanceServer singleInstance(folder);
    // Another start may have taken the instance lock since this one found no instance answering: this one
    // then forwards to it.
    if (const auto status = HandOver::listenOrHandOver(
            folder, options, [&singleInstance] { return singleInstance.start(); })) {
        return *status;
    }

    const ShortcutsWorkflowDependencies workflows = LiveDependencies::shortcutsWorkflow();
    const MainWindowCommands window{[] { MainWindow::shared().show(); },
                                    [] { MainWindow::shared().show(RootViewTab::settings); }};
    Main app(workflows, MenuBarMenu::liveProvider(workflows, window));
    MainDelegate delegate([&app] { return app.hasTrayHost(); }, [&app] { app.permissions().update(); });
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
