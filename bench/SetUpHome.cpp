// Makes the home that HOME and XDG_CONFIG_HOME name look like that of a user who finished the setup: a
// Shortcuts library of the real workflows (none of them holding the legacy Tagger action, so nothing asks
// for the user) and access to the Shortcuts folder granted, its bookmark stored in the settings.
// Used by startup_and_idle.sh, which then times starts that show the menu-bar item only. With
// --legacy-library, the library is instead the large one of a user who tagged with the legacy action
// (BenchmarkSupport::writeLegacyLibrary), written to the cache file the first time and copied from it after.
// With --tagged-workflows N the library holds N workflows instead, each tagged once: for one of twelve
// applications or globally, every fourth under a submenu (getworkflows_vs_trivial_service.sh).
// Usage: quillet_set_up_home [--legacy-library <cache file> | --tagged-workflows N]
// Exits 1 when the home cannot be prepared.
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <vector>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include "Database/DatabaseConnection.h"
#include "Database/DatabaseQueue.h"
#include "DatabaseSetup/QuilletDB/QuilletDB.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "TestSupport/ShortcutsLibraryBuilder.h"
#include "bench/BenchmarkSupport.h"

namespace {

// Copies the legacy library from the cache, writing the cache first when there is none.
bool copyLegacyLibrary(const QString& cache, QString& error) {
    const QString home = QDir::homePath();
    try {
        if (!QFile::exists(cache)) {
            BenchmarkSupport::writeLegacyLibrary(cache);
        }
    } catch (const std::exception& failure) {
        error = QStringLiteral("no legacy library in %1: %2").arg(cache, QString::fromUtf8(failure.what()));
        return false;
    }
    if (!QDir().mkpath(TestSupport::ShortcutsLibraryBuilder::shortcutsFolder(home)) ||
        !QFile::copy(cache, TestSupport::ShortcutsLibraryBuilder::libraryPath(home))) {
        error = QStringLiteral("the cached library could not be copied into ") + home;
        return false;
    }
    return true;
}

const char* const words[] = {"Resize",    "Convert", "Share",  "Copy",   "Rename", "Compress",
                             "Translate", "Upload",  "Résumé", "Export", "Clean",  "Append",
                             "Archive",   "Sort",    "Open",   "Log"};
const char* const submenus[] = {"Images", "Text", "Files", "Dev", "Web", "Music", "Mail", "Tools"};

QString generatedTitle(int index) {
    return QStringLiteral("%1 %2 %3")
        .arg(QString::fromUtf8(words[index % 16]), QString::fromUtf8(words[(index / 16) % 16]))
        .arg(index, 5, 10, QLatin1Char('0'));
}

// Tags every workflow once; the grant must be published, so the tag database opens with the library.
void tagEveryWorkflow(const std::vector<qint64>& workflows,
                      const TestSupport::ShortcutsLibraryBuilder& library) {
    const QDeadlineTimer deadline(10000);
    while (!ShortcutsFolderAccess::shared().isGranted() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    const auto queue = QuilletDB::shared().dbQueue();
    if (!queue) {
        throw std::runtime_error("the tag database could not be opened");
    }
    queue->write([&](DatabaseConnection& db) {
        for (std::size_t index = 0; index < workflows.size(); ++index) {
            const qint64 workflow = workflows[index];
            const DatabaseValue target =
                index % 13 == 0 ? DatabaseValue()
                                : DatabaseValue(QStringLiteral("org.example.app%1").arg(index % 13));
            const DatabaseValue submenu = index % 4 == 0
                                              ? DatabaseValue(QString::fromUtf8(submenus[(index / 4) % 8]))
                                              : DatabaseValue();
            db.execute(
                QStringLiteral("INSERT INTO workflow_tags (workflow_id, workflow_pk, target_bundle_id, "
                               "submenu) VALUES (?, ?, ?, ?)"),
                {library.row(workflow).workflowID, workflow, target, submenu});
        }
    });
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const bool legacy = arguments.size() == 3 && arguments[1] == QStringLiteral("--legacy-library");
    int taggedWorkflows = 0;
    if (arguments.size() == 3 && arguments[1] == QStringLiteral("--tagged-workflows")) {
        taggedWorkflows = arguments[2].toInt();
    }
    if (arguments.size() != 1 && !legacy && taggedWorkflows <= 0) {
        std::fprintf(stderr,
                     "usage: quillet_set_up_home [--legacy-library <cache file> | --tagged-workflows N]\n");
        return 1;
    }
    QString error;
    bool ready = false;
    TestSupport::ShortcutsLibraryBuilder library;
    std::vector<qint64> workflows;
    if (legacy) {
        ready = copyLegacyLibrary(arguments[2], error) && BenchmarkSupport::grantShortcutsFolder(error);
    } else {
        if (taggedWorkflows > 0) {
            for (int index = 0; index < taggedWorkflows; ++index) {
                workflows.push_back(library.addWorkflow(generatedTitle(index), {}));
            }
        } else {
            library.addRealWorkflows();
        }
        ready = BenchmarkSupport::setUpFinishedHome(library, error);
    }
    if (!ready) {
        std::fprintf(stderr, "set_up_home: %s\n", qPrintable(error));
        return 1;
    }
    try {
        if (!workflows.empty()) {
            tagEveryWorkflow(workflows, library);
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "set_up_home: no tags in %s: %s\n", qPrintable(QDir::homePath()),
                     failure.what());
        return 1;
    }
    return 0;
}
