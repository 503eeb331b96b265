// Makes the home that HOME and XDG_CONFIG_HOME name look like that of a user who finished the setup: a
// Shortcuts library of the real workflows (none of them holding the legacy Tagger action, so nothing asks
// for the user) and access to the Shortcuts folder granted, its bookmark stored in the settings.
// Used by startup_and_idle.sh, which then times starts that show the menu-bar item only. With
// --legacy-library, the library is instead the large one of a user who tagged with the legacy action
// (BenchmarkSupport::writeLegacyLibrary), written to the cache file the first time and copied from it after.
// Usage: quillet_set_up_home [--legacy-library <cache file>]   Exits 1 when the home cannot be prepared.
#include <cstdio>
#include <exception>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const bool legacy = arguments.size() == 3 && arguments[1] == QStringLiteral("--legacy-library");
    if (arguments.size() != 1 && !legacy) {
        std::fprintf(stderr, "usage: quillet_set_up_home [--legacy-library <cache file>]\n");
        return 1;
    }
    QString error;
    bool ready = false;
    if (legacy) {
        ready = copyLegacyLibrary(arguments[2], error) && BenchmarkSupport::grantShortcutsFolder(error);
    } else {
        TestSupport::ShortcutsLibraryBuilder library;
        library.addRealWorkflows();
        ready = BenchmarkSupport::setUpFinishedHome(library, error);
    }
    if (!ready) {
        std::fprintf(stderr, "set_up_home: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
