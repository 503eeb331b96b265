#include "DiagnosticsLog.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The report shows recent history; older lines are dropped once the file grows past this.
constexpr qint64 maximumSize = 1024 * 1024;
constexpr qint64 keptSize = maximumSize / 2;

} // namespace

DiagnosticsLog::DiagnosticsLog()
    : DiagnosticsLog(defaultFilePath()) {}

DiagnosticsLog::DiagnosticsLog(QString filePath)
    : m_filePath(std::move(filePath)) {}

QString DiagnosticsLog::defaultFilePath() {
    QString stateHome = qEnvironmentVariable("XDG_STATE_HOME");
    if (stateHome.isEmpty()) {
        stateHome = QDir::homePath() + QStringLiteral("/.local/state");
    }
    return stateHome + QStringLiteral("/co.ferrowin.Quillet/diagnostics.log");
}

std::optional<Error> DiagnosticsLog::setUp() {
    QMutexLocker lock(&m_mutex);
    const QFileInfo info(m_filePath);
    if (!QDir().mkpath(info.absolutePath())) {
        return Error(QStringLiteral("DiagnosticsLogError"), 1,
                     QStringLiteral("Unable to create the folder %1").arg(info.absolutePath()));
    }
    if (info.size() > maximumSize) {
        QFile old(m_filePath);
        if (old.open(QIODevice::ReadOnly)) {
            old.seek(info.size() - keptSize);
            QByteArray tail = old.readAll();
            tail = tail.mid(tail.indexOf('\n') + 1);
            old.close();
            QFile rewrite(m_filePath);
            if (rewrite.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                rewrite.write(tail);
            }
        }
    }
    m_file.setFileName(m_filePath);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        return Error(QStringLiteral("DiagnosticsLogError"), 2,
                     QStringLiteral("Unable to open %1: %2").arg(m_filePath, m_file.errorString()));
    }
    m_file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return std::nullopt;
}

void DiagnosticsLog::record(const QString& message, const char* file, const char* function, unsigned line) {
    append(message, file, function, line);
}

void DiagnosticsLog::record(const Error& error, const std::optional<QString>& description, const char* file,
                            const char* function, unsigned line) {
    append(description ? *description + QStringLiteral(": ") + error.toString() : error.toString(), file,
           function, line);
}

void DiagnosticsLog::append(const QString& text, const char* file, const char* function, unsigned line) {
    const QString entry = QStringLiteral("%1 [%2:%3 %4] %5\n")
                              .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs),
                                   QFileInfo(QString::fromUtf8(file)).fileName())
                              .arg(line)
                              .arg(QString::fromUtf8(function), text);
    QMutexLocker lock(&m_mutex);
    if (m_file.isOpen()) {
        m_file.write(entry.toUtf8());
        m_file.flush();
    }
}

QString DiagnosticsLog::contents() const {
    QMutexLocker lock(&m_mutex);
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

QString DiagnosticsLog::filePath() const {
    return m_filePath;
}
