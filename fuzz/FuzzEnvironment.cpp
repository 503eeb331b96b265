/*
 * Creates a uniquely named scratch folder, points the home and XDG variables into it and arranges
 * its removal at normal exit. The path sits in one function-local static, which setUpEnvironment()
 * fills and which privateFolder() and the exit handler read.
 */
#include "FuzzEnvironment.h"

#include <cstdlib>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QtGlobal>

namespace Fuzz {

namespace {

QString& folder() {
    static QString path;
    return path;
}

void discard(QtMsgType, const QMessageLogContext&, const QString&) {}

void removeFolder() {
    QDir(folder()).removeRecursively();
}

// A memory-backed folder when there is one: targets write and sync a file per input.
QByteArray scratchParent() {
    const QDir memory(QStringLiteral("/dev/shm"));
    return QFile::encodeName(memory.exists() ? memory.path() : QDir::tempPath());
}

} // namespace

void setUpEnvironment() {
    // mkdtemp() replaces the six X characters in this buffer, so the real path is known only after
    // the call.
    QByteArray pattern = scratchParent() + "/quillet-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    // Must be stored before removeFolder() can run, since that deletes whatever path is held here.
    folder() = QString::fromLocal8Bit(pattern);
    const QDir home(folder());
    const std::pair<const char*, const char*> places[] = {
        {"HOME", "home"},
        {"XDG_CONFIG_HOME", "home/.config"},
        {"XDG_DATA_HOME", "home/.local/share"},
        {"XDG_STATE_HOME", "home/.local/state"},
        {"XDG_CACHE_HOME", "home/.cache"},
        {"XDG_RUNTIME_DIR", "runtime"},
    };
    for (const auto& [variable, relativePath] : places) {
        const QString path = home.filePath(QString::fromLatin1(relativePath));
        home.mkpath(path);
        qputenv(variable, QFile::encodeName(path));
    }
    // Leaves the runtime folder open to its owner alone, as the XDG specification requires of
    // XDG_RUNTIME_DIR.
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qInstallMessageHandler(discard);
    std::atexit(removeFolder);
}

const QString& privateFolder() {
    return folder();
}

} // namespace Fuzz
