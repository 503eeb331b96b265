#include "UserDefaultsFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "Platform/Files/AtomicFile.h"
#include "Platform/Files/RegularFile.h"
#include "Platform/PropertyList/PropertyList.h"
#include "Platform/UnifiedLog/UnifiedLog.h"

namespace Platform {

namespace {

constexpr const char* component = "UserDefaults";

// What was set aside may hold private settings: only its owner may read it. Links are left as they are
// (changing one would change what it points to), and so are folders, which must stay searchable.
void restrictToOwner(const QByteArray& path) {
    const int file = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (file < 0) {
        return;
    }
    struct stat info = {};
    if (::fstat(file, &info) == 0 && (S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode))) {
        ::fchmod(file, 0600);
    }
    ::close(file);
}

} // namespace

UserDefaultsFile::UserDefaultsFile(QString path)
    : m_path(std::move(path)) {}

QVariantMap UserDefaultsFile::load() {
    QString problem;
    auto values = read(problem);
    m_setAsideBeforeSave = !values;
    if (values) {
        return *values;
    }
    UnifiedLog::write(
        component, UnifiedLog::Level::Error,
        QStringLiteral("Unable to read the user defaults at %1 (%2); starting without them, the "
                       "file is kept as %1.corrupt")
            .arg(m_path, problem));
    return {};
}

std::optional<QVariantMap> UserDefaultsFile::reload() {
    QString problem;
    auto values = read(problem);
    m_setAsideBeforeSave = !values;
    if (!values) {
        UnifiedLog::write(component, UnifiedLog::Level::Error,
                          QStringLiteral("Unable to read the user defaults at %1 after another program "
                                         "changed them (%2); keeping the values read before, the file is "
                                         "kept as %1.corrupt at the next change")
                              .arg(m_path, problem));
    }
    return values;
}

std::optional<QVariantMap> UserDefaultsFile::read(QString& problem) const {
    const auto contents = Files::readRegularFile(m_path, PropertyList::maximumSize, Files::Links::Refuse);
    if (contents.missing) {
        return QVariantMap();
    }
    if (!contents.bytes) {
        problem = contents.error;
        return std::nullopt;
    }
    const auto parsed = PropertyList::parse(*contents.bytes);
    if (parsed.value && parsed.value->typeId() == QMetaType::QVariantMap) {
        return parsed.value->toMap();
    }
    problem = parsed.value ? QStringLiteral("the top level is not a dictionary") : parsed.error;
    return std::nullopt;
}

std::optional<QString> UserDefaultsFile::save(const QVariantMap& values) {
    const auto bytes = PropertyList::serialize(values, PropertyList::Format::Xml);
    if (!bytes) {
        return QStringLiteral("the values have no property-list form");
    }
    if (m_setAsideBeforeSave) {
        const QByteArray from = QFile::encodeName(m_path);
        const QByteArray to = from + ".corrupt";
        // A file that vanished meanwhile needs no setting aside; any other failure must not lose it.
        if (std::rename(from.constData(), to.constData()) != 0 && errno != ENOENT) {
            const int error = errno;
            return QStringLiteral("Unable to keep the unreadable file as %1: %2")
                .arg(QFile::decodeName(to), QString::fromLocal8Bit(std::strerror(error)));
        }
        restrictToOwner(to);
        m_setAsideBeforeSave = false;
    }
    if (auto error = Files::writeAtomically(m_path, *bytes, 0600)) {
        return error;
    }
    return std::nullopt;
}

} // namespace Platform
