// Reads every key of one defaults file through UserDefaults, prints each key with the type it read, and
// stores the values in a second defaults file: the other half of a round trip between processes.
#include <cstdio>

#include <QCoreApplication>
#include <QStringList>

#include "Platform/PropertyList/PropertyList.h"
#include "Platform/UserDefaults/UserDefaults.h"

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: UserDefaultsProbe <source.plist> <destination.plist>\n");
        return 2;
    }
    const auto keys = Platform::PropertyList::readFile(arguments.at(1));
    if (!keys.value) {
        std::fprintf(stderr, "unreadable source: %s\n", qPrintable(keys.error));
        return 1;
    }
    Platform::UserDefaults source(arguments.at(1));
    Platform::UserDefaults destination(arguments.at(2));
    for (const QString& key : keys.value->toMap().keys()) {
        const auto value = source.objectForKey(key);
        if (!value || !destination.set(*value, key)) {
            std::fprintf(stderr, "could not copy %s\n", qPrintable(key));
            return 1;
        }
        std::printf("%s\t%s\n", qPrintable(key), value->typeName());
    }
    return 0;
}
