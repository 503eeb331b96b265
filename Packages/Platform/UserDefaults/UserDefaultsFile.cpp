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

// The bytes of the values in a form that reads back as exactly these values: XML where it can hold them, else
// the binary form. XML cannot hold some strings a binary list can (control characters, U+FFFE); written as
// XML they would make the whole file unreadable at the next start, and every setting would be lost.
std::optional<QByteArray> readableForm(const QVariantMap& values) {
    for (const auto format : {PropertyList::Format::Xml, PropertyList::Format::Binary}) {
        const auto bytes = PropertyList::serialize(values, format);
        if (!bytes) {
            return std::nullopt;
        }
        const auto readBack = PropertyList::parse(*bytes);
        if (readBack.value && *readBack.value == QVariant(values)) {
            return bytes;
        }
    }
    return std::nullopt;
}

} // namespace

UserDefaultsFile::UserDefaultsFile(QString path)
    : m_path(std::move(path)) {}

QVariantMap UserDefaultsFile::load() {
    // A write killed half-way leaves its temporary copy of the settings beside the file.
    if (const int removed = Files::removeAbandonedTemporaryFiles(m_path)) {
        UnifiedLog::write(
            component, UnifiedLog::Level::Info,
            QStringLiteral("Removed %1 temporary copies of the user defaults that an interrupted "
                           "write left beside %2")
                .arg(removed)
                .arg(m_path));
    }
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
    auto bytes = readableForm(values);
    if (!bytes) {
        bytes = readableForm(withoutUnsavable(values));
    }
    if (!bytes) {
        return QStringLiteral("the values have no property-list form that reads back as they are");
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

QVariantMap UserDefaultsFile::withoutUnsavable(const QVariantMap& values) {
    QVariantMap kept;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (readableForm({{it.key(), it.value()}})) {
            kept.insert(it.key(), it.value());
        } else if (!m_unsavableLogged.contains(it.key())) {
            m_unsavableLogged.insert(it.key());
            UnifiedLog::write(
                component, UnifiedLog::Level::Error,
                QStringLiteral("Not writing the user default \"%1\" to %2: no property-list form "
                               "reads back as its value; the other values are written")
                    .arg(it.key(), m_path));
        }
    }
    return kept;
}

} // namespace Platform
