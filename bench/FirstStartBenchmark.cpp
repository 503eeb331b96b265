// The first start after the grant with a large library: 5,000 workflows of 20 real-world actions each,
// 1,700 of them still holding a legacy Tagger action. Times the grant to the first export that holds the
// migrated tags. Budget: 1 s. (The stalls and memory of that start are read from the real program, by
// first_start_stall_and_memory.sh.)
//
// Every measured start runs in a fresh process with a fresh tag database and settings; the library is
// written once, by another process, so that building it costs the measured process nothing.
// Usage: quillet_first_start_benchmark [runs]   (default 5). Exits 1 over budget, 2 when a set-up fails.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "Coordination/PermissionsSummary.h"
#include "Coordination/ShortcutsLibraryCoordinator.h"
#include "DatabaseSetup/Migration/TaggerActionMigration.h"
#include "DatabaseSetup/ShortcutsDB/FolderWatcher/ShortcutsFolderWatcher.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "DatabaseSetup/ShortcutsDB/ShortcutsDB.h"
#include "DatabaseSetup/WorkflowDatabaseManager.h"
#include "DatabaseSetup/WorkflowStateManager.h"
#include "PasteboardDataExchange/DataExportStore.h"
#include "Platform/Bookmarks/Bookmarks.h"
#include "State/AppState.h"
#include "TestSupport/ShortcutsLibraryBuilder.h"
#include "bench/BenchmarkSupport.h"

namespace {

const QString frontmostApp = BenchmarkSupport::legacyFrontmostApp;
constexpr int legacyWorkflows = BenchmarkSupport::legacyLibraryTaggedWorkflows;
constexpr qint64 exportBudgetMs = 1000;

[[noreturn]] void fail(const QString& message) {
    std::fprintf(stderr, "first_start: %s\n", qPrintable(message));
    std::fflush(stderr);
    // Quick: a start that failed half-way is not torn down.
    std::_Exit(2);
}

// The number of workflows the export lists, or none before there is one.
std::optional<qsizetype> exportedWorkflows(const std::string& text) {
    const QJsonObject document = QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
    if (!document.contains(QStringLiteral("globalWorkflows"))) {
        return std::nullopt;
    }
    return document.value(QStringLiteral("activeWorkflows")).toArray().size() +
           document.value(QStringLiteral("globalWorkflows")).toArray().size();
}

// One start in this process, the library in place: prints "<ms to export>".
[[noreturn]] void measureOneStart(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString folder = TestSupport::ShortcutsLibraryBuilder::shortcutsFolder(QDir::homePath());
    if (!QFile::exists(TestSupport::ShortcutsLibraryBuilder::libraryPath(QDir::homePath()))) {
        fail(QStringLiteral("no library in ") + folder);
    }

    // As the application object creates them, before any grant.
    AppState::shared();
    WorkflowDatabaseManager::shared();
    WorkflowStateManager::shared();
    ShortcutsDB::shared();
    ShortcutsFolderAccess::shared();
    ShortcutsFolderWatcher::shared();
    const PermissionsSummary permissions;
    const ShortcutsLibraryCoordinator libraryCoordinator;
    auto& databaseManager = WorkflowDatabaseManager::shared();
    const auto store = DataExportStore::create(
        QStringLiteral("co.ferrowin.Quillet.benchmark"),
        {[] { return ShortcutsFolderAccess::shared().isGranted(); },
         [] {
             return DataExportDependencies::FrontmostApplication{frontmostApp, QStringLiteral("Editor")};
         },
         [&databaseManager](const QString& bundleID) { return databaseManager.readWorkflowsFor(bundleID); },
         [&databaseManager] { return databaseManager.readGlobalWorkflows(); }});
    // The launch task's check, which finds no access yet.
    TaggerActionMigration::shared().isMigrationNeeded();
    QCoreApplication::processEvents();

    const auto bookmark = Platform::Bookmarks::create(folder);
    if (!bookmark.data) {
        fail(QStringLiteral("no bookmark of the Shortcuts folder: ") + bookmark.error);
    }
    QElapsedTimer sinceGrant;
    std::optional<qint64> exportedAfter;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(1);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        if (!exportedAfter && exportedWorkflows(store->currentExport()) == legacyWorkflows) {
            exportedAfter = sinceGrant.elapsed();
        }
    });

    // The user grants access, as the folder dialog's answer does.
    sinceGrant.start();
    ticks.start();
    ShortcutsFolderAccess::shared().setBookmarkURL(QUrl::fromLocalFile(folder));
    ShortcutsFolderAccess::shared().setBookmarkBase64(QString::fromLatin1(bookmark.data->toBase64()));

    const QDeadlineTimer deadline(60000);
    while (!exportedAfter && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    if (!exportedAfter) {
        fail(QStringLiteral("no export of the %1 migrated tags within 60 s (status %2, export %3)")
                 .arg(legacyWorkflows)
                 .arg(static_cast<int>(TaggerActionMigration::shared().status()))
                 .arg(QString::fromStdString(store->currentExport()).left(200)));
    }
    ticks.stop();
    std::printf("%lld\n", static_cast<long long>(*exportedAfter));
    std::fflush(stdout);
    // The figures are taken; tearing the shared instances down is no part of a start.
    std::_Exit(0);
}

int runAll(const QString& program, int runs) {
    const QTemporaryDir root;
    if (!root.isValid()) {
        fail(QStringLiteral("no temporary folder"));
    }
    const QString library = root.filePath(QStringLiteral("Shortcuts.sqlite"));
    if (QProcess::execute(program, {QStringLiteral("--write-library"), library}) != 0) {
        fail(QStringLiteral("the library could not be written"));
    }
    std::vector<qint64> exports;
    for (int run = 0; run < runs; ++run) {
        const QString home = root.filePath(QStringLiteral("run-%1").arg(run));
        const QString shortcuts =
            TestSupport::ShortcutsLibraryBuilder::shortcutsFolder(home + QStringLiteral("/home"));
        if (!QDir().mkpath(shortcuts) ||
            !QFile::copy(library, shortcuts + QStringLiteral("/Shortcuts.sqlite"))) {
            fail(QStringLiteral("cannot place the library in ") + shortcuts);
        }
        QProcess start;
        start.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        start.start(program, {QStringLiteral("--measure"), home});
        if (!start.waitForFinished(120000) || start.exitStatus() != QProcess::NormalExit ||
            start.exitCode() != 0) {
            fail(QStringLiteral("run %1 failed (%2, exit status %3)")
                     .arg(run)
                     .arg(start.exitStatus() == QProcess::NormalExit ? QStringLiteral("ended")
                                                                     : QStringLiteral("crashed"))
                     .arg(start.exitCode()));
        }
        const QByteArray figure = start.readAllStandardOutput().trimmed();
        bool isNumber = false;
        const qint64 exportMs = figure.toLongLong(&isNumber);
        if (!isNumber) {
            fail(QStringLiteral("run %1 printed no figure").arg(run));
        }
        std::printf("run %d: export after %lld ms\n", run + 1, static_cast<long long>(exportMs));
        exports.push_back(exportMs);
    }
    const qint64 exportMs = BenchmarkSupport::median(exports);
    std::printf(
        "grant to first export with the migrated tags: median %lld ms over %d runs (budget %lld ms)\n",
        static_cast<long long>(exportMs), runs, static_cast<long long>(exportBudgetMs));
    return exportMs <= exportBudgetMs ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const QString program = QString::fromLocal8Bit(argv[0]);
    if (argc == 3 && qstrcmp(argv[1], "--write-library") == 0) {
        QCoreApplication application(argc, argv);
        try {
            BenchmarkSupport::writeLegacyLibrary(QString::fromLocal8Bit(argv[2]));
        } catch (const std::exception& error) {
            fail(QStringLiteral("writing the library failed: ") + QString::fromUtf8(error.what()));
        }
        return 0;
    }
    if (argc == 3 && qstrcmp(argv[1], "--measure") == 0) {
        if (!BenchmarkSupport::pointHomeInto(QString::fromLocal8Bit(argv[2]))) {
            fail(QStringLiteral("cannot prepare the home folders under ") + QString::fromLocal8Bit(argv[2]));
        }
        int qtArgc = 1;
        measureOneStart(qtArgc, argv);
    }
    const QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    if (runs < 1) {
        fail(QStringLiteral("usage: quillet_first_start_benchmark [runs]"));
    }
    return runAll(program, runs);
}
