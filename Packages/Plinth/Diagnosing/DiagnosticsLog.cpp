#include "DiagnosticsLog.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "Platform/Files/AtomicFile.h"

namespace {

// The report shows recent history; older lines are dropped once the file grows past this.
constexpr qint64 maximumSize = 1024 * 1024;
constexpr qint64 keptSize = maximumSize / 2;

const QString errorDomain = QStringLiteral("DiagnosticsLogError");

QString systemError(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

// Opens the log itself and nothing planted in its place: never through a symbolic link, never a FIFO or a
// device, and only a file of ours with no other name (a hard link would lead to someone else's data).
int openOwnFile(const QString& path, int flags, QString* reason) {
    const QByteArray native = QFile::encodeName(path);
    const int descriptor = ::open(native.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        *reason = errno == ELOOP ? QStringLiteral("it is a symbolic link") : systemError(errno);
        return -1;
    }
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0) {
        *reason = systemError(errno);
    } else if (!S_ISREG(status.st_mode)) {
        *reason = QStringLiteral("it is not a regular file");
    } else if (status.st_uid != ::geteuid()) {
        *reason = QStringLiteral("it belongs to another user");
    } else if (status.st_nlink > 1) {
        *reason = QStringLiteral("it has other names");
    } else {
        return descriptor;
    }
    ::close(descriptor);
    return -1;
}

bool writeAll(int descriptor, const QByteArray& bytes) {
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t step = ::write(descriptor, bytes.constData() + written, bytes.size() - written);
        if (step < 0 && errno == EINTR) {
            continue;
        }
        if (step <= 0) {
            return false;
        }
        written += step;
    }
    return true;
}

// Keeps the newest part of an overgrown log, starting at a line, in the same file.
void trim(int descriptor, qint64 size) {
    QByteArray tail(keptSize, '\0');
    const ssize_t read = ::pread(descriptor, tail.data(), tail.size(), size - keptSize);
    if (read <= 0) {
        return;
    }
    tail.truncate(read);
    tail = tail.mid(tail.indexOf('\n') + 1);
    if (::ftruncate(descriptor, 0) == 0) {
        writeAll(descriptor, tail);
    }
}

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
    const QString folder = QFileInfo(m_filePath).absolutePath();
    if (const auto problem = Platform::Files::makePrivateFolder(folder)) {
        return Error(errorDomain, 1,
                     QStringLiteral("Unable to create the folder %1: %2").arg(folder, *problem));
    }
    QString reason;
    const int descriptor = openOwnFile(m_filePath, O_RDWR | O_APPEND | O_CREAT, &reason);
    if (descriptor < 0) {
        return Error(errorDomain, 2, QStringLiteral("Unable to open %1: %2").arg(m_filePath, reason));
    }
    ::fchmod(descriptor, 0600);
    struct stat status = {};
    if (::fstat(descriptor, &status) == 0 && status.st_size > maximumSize) {
        trim(descriptor, status.st_size);
    }
    if (!m_file.open(descriptor, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return Error(errorDomain, 2,
                     QStringLiteral("Unable to open %1: %2").arg(m_filePath, m_file.errorString()));
    }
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
    QString reason;
    const int descriptor = openOwnFile(m_filePath, O_RDONLY, &reason);
    if (descriptor < 0) {
        return QString();
    }
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

QString DiagnosticsLog::filePath() const {
    return m_filePath;
}
