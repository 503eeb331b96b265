// Makes the home that HOME and XDG_CONFIG_HOME name look like that of a user who finished the setup: a
// Shortcuts library of the real workflows (none of them holding the legacy Tagger action, so nothing asks
// for the user) and access to the Shortcuts folder granted, its bookmark stored in the settings.
// Used by startup_and_idle.sh, which then times starts that show the menu-bar item only.
// Usage: quillet_set_up_home   Exits 1 when the home cannot be prepared.
#include <cstdio>
#include <exception>

#include <QCoreApplication>
#include <QDir>

#include "Platform/Bookmarks/Bookmarks.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "TestSupport/ShortcutsLibraryBuilder.h"

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QString home = QDir::homePath();
    try {
        TestSupport::ShortcutsLibraryBuilder library;
        library.addRealWorkflows();
        library.write(TestSupport::ShortcutsLibraryBuilder::libraryPath(home));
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
