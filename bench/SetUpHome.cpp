// Makes the home that HOME and XDG_CONFIG_HOME name look like that of a user who finished the setup: a
// Shortcuts library of the real workflows (none of them holding the legacy Tagger action, so nothing asks
// for the user) and access to the Shortcuts folder granted, its bookmark stored in the settings.
// Used by startup_and_idle.sh, which then times starts that show the menu-bar item only. With
// --legacy-library, the library is instead the large one of a user who tagged with the legacy action
// (BenchmarkSupport::writeLegacyLibrary), written to the cache file the first time and copied from it after.
// Usage: quillet_set_up_home [--legacy-library <cache file>]   Exits 1 when the home cannot be prepared.
#include <cstdio>
#include <exception>
#include <stdexcept>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "Platform/Bookmarks/Bookmarks.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "TestSupport/ShortcutsLibraryBuilder.h"
#include "bench/BenchmarkSupport.h"

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QString home = QDir::homePath();
    const QStringList arguments = QCoreApplication::arguments();
    const bool legacy = arguments.size() == 3 && arguments[1] == QStringLiteral("--legacy-library");
    if (arguments.size() != 1 && !legacy) {
        std::fprintf(stderr, "usage: quillet_set_up_home [--legacy-library <cache file>]\n");
        return 1;
    }
    const QString libraryPath = TestSupport::ShortcutsLibraryBuilder::libraryPath(home);
    try {
        if (legacy) {
            const QString& cache = arguments[2];
            if (!QFile::exists(cache)) {
                BenchmarkSupport::writeLegacyLibrary(cache);
            }
            if (!QDir().mkpath(TestSupport::ShortcutsLibraryBuilder::shortcutsFolder(home)) ||
                !QFile::copy(cache, libraryPath)) {
                throw std::runtime_error("the cached library could not be copied");
            }
        } else {
            TestSupport::ShortcutsLibraryBuilder library;
            library.addRealWorkflows();
            library.write(libraryPath);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "set_up_home: no library in %s: %s\n", qPrintable(home), error.what());
        return 1;
    }
    const auto bookmark =
        Platform::Bookmarks::create(TestSupport::ShortcutsLibraryBuilder::shortcutsFolder(home));
    if (!bookmark.data) {
        std::fprintf(stderr, "set_up_home: no bookmark of the Shortcuts folder: %s\n",
                     qPrintable(bookmark.error));
        return 1;
    }
    const QString key = QStringLiteral("folderBookmark");
    const QString stored = QString::fromLatin1(bookmark.data->toBase64());
    Platform::UserDefaults::standard()->set(stored, key);
    // Read back from the file, as the application will.
    if (Platform::UserDefaults(Platform::UserDefaults::standardFilePath()).stringForKey(key) != stored) {
        std::fprintf(stderr, "set_up_home: the grant was not stored in %s\n",
                     qPrintable(Platform::UserDefaults::standardFilePath()));
        return 1;
    }
    return 0;
}
