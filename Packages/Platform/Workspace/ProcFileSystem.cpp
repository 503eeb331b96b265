#include "ProcFileSystem.h"

#include <QFile>
#include <QFileInfo>

namespace Platform {

namespace {

// A starting environment is bounded by the kernel's argument limit; read no more than that.
constexpr qint64 maximumEnvironmentSize = 4 * 1024 * 1024;

} // namespace

ProcessInspector::~ProcessInspector() = default;

ProcFileSystem::ProcFileSystem(QString root)
    : m_root(std::move(root)) {}

QString ProcFileSystem::processFolder(qint64 processIdentifier) const {
    return m_root + QLatin1Char('/') + QString::number(processIdentifier);
}

std::optional<QString> ProcFileSystem::environmentValue(qint64 processIdentifier, const QString& name) const {
    if (processIdentifier <= 0) {
        return std::nullopt;
    }
    QFile file(processFolder(processIdentifier) + QStringLiteral("/environ"));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray prefix = name.toUtf8() + '=';
    const QByteArray environment = file.read(maximumEnvironmentSize);
    for (const QByteArray& variable : environment.split('\0')) {
        if (variable.startsWith(prefix)) {
            return QString::fromUtf8(variable.mid(prefix.size()));
        }
    }
    return std::nullopt;
}

QString ProcFileSystem::executableName(qint64 processIdentifier) const {
    if (processIdentifier <= 0) {
        return {};
    }
    const QString folder = processFolder(processIdentifier);
    QString target = QFileInfo(folder + QStringLiteral("/exe")).symLinkTarget();
    // An executable replaced by an update since the process started shows as "... (deleted)".
    const QString deleted = QStringLiteral(" (deleted)");
    if (target.endsWith(deleted)) {
        target.chop(deleted.size());
    }
    if (!target.isEmpty()) {
        return QFileInfo(target).fileName();
    }
    // Another user's executable link is unreadable, but the short command name is public.
    QFile comm(folder + QStringLiteral("/comm"));
    if (comm.open(QIODevice::ReadOnly)) {
        return QString::fromUtf8(comm.readLine(256)).trimmed();
    }
    return {};
}

} // namespace Platform
