// Makes the home that HOME and XDG_CONFIG_HOME name look like that of a user who finished the setup: a
// Shortcuts library of the real workflows (none of them holding the legacy Tagger action, so nothing asks
// for the user) and access to the Shortcuts folder granted, its bookmark stored in the settings.
// Used by startup_and_idle.sh, which then times starts that show the menu-bar item only.
// Usage: quillet_set_up_home   Exits 1 when the home cannot be prepared.
#include <cstdio>

#include <QCoreApplication>

#include "TestSupport/ShortcutsLibraryBuilder.h"
#include "bench/BenchmarkSupport.h"

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    TestSupport::ShortcutsLibraryBuilder library;
    library.addRealWorkflows();
    QString error;
    if (!BenchmarkSupport::setUpFinishedHome(library, error)) {
        std::fprintf(stderr, "set_up_home: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
