/*
 * Puts real desktop files below the test's temporary home, for the code under test to read from
 * disk.
 */
#include "DesktopFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "TestSupport/TemporaryHome.h"

namespace DesktopFixtures {

QString writeFile(const QString& path, const QString& contents) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed write marks the test as failed but does not stop it; the caller still gets the
    // path.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return path;
    }
    file.write(contents.toUtf8());
    return path;
}

QString userApplications() {
    return TestSupport::currentHome().dataHome() + QStringLiteral("/applications");
}

QString systemApplications() {
    return TestSupport::currentHome().path() + QStringLiteral("/system-data/applications");
}

QString applicationEntry(const QString& name, const QString& extraLines) {
    // Extra lines land inside the main group and must bring their own line breaks.
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=") + name +
           QStringLiteral("\nExec=true\n") + extraLines;
}

} // namespace DesktopFixtures
