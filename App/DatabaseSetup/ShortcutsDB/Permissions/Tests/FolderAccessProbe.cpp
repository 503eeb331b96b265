// A second process: creates the folder access from the stored settings and prints, right after creation
// and one main-thread turn later, whether access is granted and which folder the bookmark names.

#include <cstdio>

#include <QCoreApplication>

#include "Concurrency/MainThread.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"

namespace {

void printState(const char* when) {
    const ShortcutsFolderAccess& access = ShortcutsFolderAccess::shared();
    const QString folder = access.bookmarkURL() ? access.bookmarkURL()->toLocalFile() : QStringLiteral("-");
    std::printf("%s granted=%d folder=%s\n", when, access.isGranted() ? 1 : 0, qPrintable(folder));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    printState("created");
    Concurrency::mainThreadTask([] {
        printState("later");
        QCoreApplication::quit();
    });
    return QCoreApplication::exec();
}
