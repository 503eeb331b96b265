#include "DiagnosticsLog.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Platform/Files/AtomicFile.h"

namespace {

// The report shows recent history; older lines are dropped once the file would grow past this.
constexpr qint64 maximumSize = 1024 * 1024;
constexpr qint64 keptSize = maximumSize / 2;
// A line longer than this is cut, so that one line never takes the room of the history.
constexpr qsizetype maximumLineSize = 64 * 1024;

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

qint64 sizeOf(int descriptor) {
    struct stat status = {};
    return ::fstat(descriptor, &status) == 0 ? status.st_size : 0;
}

// Keeps the newest part of an overgrown log, starting at a line, in the same file; returns its new size.
qint64 trim(int descriptor) {
    const qint64 size = sizeOf(descriptor);
    if (size <= keptSize) {
        return size;
    }
    QByteArray tail(keptSize, '\0');
    const ssize_t read = ::pread(descriptor, tail.data(), tail.size(), size - keptSize);
    if (read <= 0) {
        return size;
    }
    tail.truncate(read);
    tail = tail.mid(tail.indexOf('\n') + 1);
    if (::ftruncate(descriptor, 0) == 0) {
        writeAll(descriptor, tail);
    }
    return sizeOf(descriptor);
}

// The entry as written: a line too long keeps its start, cut at a character, and says how long it was.
QByteArray bounded(QByteArray entry) {
    if (entry.size() <= maximumLineSize) {
        return entry;
    }
    const qsizetype fullSize = entry.size();
    qsizetype cut = maximumLineSize;
    while (cut > 0 && (static_cast<unsigned char>(entry[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    entry.truncate(cut);
    return entry + QStringLiteral(" … (cut from %1 bytes)\n").arg(fullSize).toUtf8();
}

} // namespace

DiagnosticsLog::DiagnosticsLog()
    : DiagnosticsLog(defaultFilePath()) {}

DiagnosticsLog::DiagnosticsLog(QString filePath)
    : m_filePath(std::move(filePath)) {}

DiagnosticsLog::~DiagnosticsLog() {
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
    }
}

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
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
    }
    m_descriptor = descriptor;
    m_size = sizeOf(descriptor);
    if (m_size > maximumSize) {
        m_size = trim(descriptor);
    }
    return std::nullopt;
}

void DiagnosticsLog::record(const QString& message, std::string_view file, std::string_view function,
                            unsigned line) {
    const QString fileName =
        QFileInfo(QString::fromUtf8(file.data(), static_cast<qsizetype>(file.size()))).fileName();
    const QByteArray entry =
        bounded(QStringLiteral("%1 [%2:%3 %4] %5\n")
                    .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs), fileName)
                    .arg(line)
                    .arg(QString::fromUtf8(function.data(), static_cast<qsizetype>(function.size())), message)
                    .toUtf8());
    QMutexLocker lock(&m_mutex);
    if (m_descriptor < 0) {
        return;
    }
    if (m_size + entry.size() > maximumSize) {
        m_size = trim(m_descriptor);
    }
    if (writeAll(m_descriptor, entry)) {
        m_size += entry.size();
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
