/*
 * Picks the folder's place from the environment, creates it when missing and checks the result
 * before handing it out. The checks also run on a folder that already existed, so callers of
 * prepare get either a path that passed them or nothing. Calling path alone neither creates nor
 * checks.
 */
#include "PrivateRuntimeFolder.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Log.h"

QUILLET_LOG_COMPONENT("PrivateRuntimeFolder")

namespace Platform {

namespace {

// A relative value counts as unset, since it would depend on the working directory.
QString absoluteEnvironmentPath(const char* variable) {
    const QString value = qEnvironmentVariable(variable);
    return QDir::isAbsolutePath(value) ? value : QString();
}

} // namespace

QString PrivateRuntimeFolder::path(const QString& name) {
    const QString runtime = absoluteEnvironmentPath("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        return runtime + u'/' + name;
    }
    QString cache = absoluteEnvironmentPath("XDG_CACHE_HOME");
    if (cache.isEmpty()) {
        cache = QDir::homePath() + QStringLiteral("/.cache");
    }
    return cache + u'/' + name;
}

std::optional<QString> PrivateRuntimeFolder::prepare(const QString& name) {
    const QString folder = path(name);
    if (absoluteEnvironmentPath("XDG_RUNTIME_DIR").isEmpty()) {
        // The session provides the runtime folder; the cache folder may still have to be made.
        QLOG_WARNING(
            QStringLiteral("XDG_RUNTIME_DIR is not set; using a private folder in the cache folder"));
        // Makes only the parents; the folder itself is left to the mkdir below, which sets its
        // mode.
        QDir().mkpath(QFileInfo(folder).path());
    }
    const QByteArray nativeFolder = QFile::encodeName(folder);
    // The mode is given at creation, so the folder is never open to others in between. One that
    // already exists is no error here, as its type, owner and mode are checked next.
    if (::mkdir(nativeFolder.constData(), 0700) != 0 && errno != EEXIST) {
        QLOG_ERROR(QStringLiteral("Could not create the private folder %1: %2")
                       .arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
        return std::nullopt;
    }
    // lstat describes a link itself rather than its target, so a link to a folder fails the folder
    // check.
    struct stat status = {};
    if (::lstat(nativeFolder.constData(), &status) != 0) {
        QLOG_ERROR(QStringLiteral("Could not check the private folder %1: %2")
                       .arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
        return std::nullopt;
    }
    if (const auto trouble = problem(status, ::geteuid())) {
        QLOG_ERROR(QStringLiteral("Refused the private folder %1: %2").arg(folder, *trouble));
        return std::nullopt;
    }
    return folder;
}

std::optional<QString> PrivateRuntimeFolder::problem(const struct stat& status, uid_t user) {
    if (!S_ISDIR(status.st_mode)) {
        return QStringLiteral("it is not a folder");
    }
    if (status.st_uid != user) {
        return QStringLiteral("it belongs to user %1").arg(status.st_uid);
    }
    // Any permission bit for the group or others is enough to refuse. With mode 0750, masking with
    // 077 leaves 050, and the message shows the mode as four octal digits, "0750".
    if ((status.st_mode & 077) != 0) {
        return QStringLiteral("other users may use it (mode %1)")
            .arg(status.st_mode & 07777, 4, 8, QChar(u'0'));
    }
    return std::nullopt;
}

} // namespace Platform
