#include "UserDefaultsFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QFile>
#include <QFileInfo>

#include "AtomicFile.h"
#include "PropertyList.h"
#include "UnifiedLog.h"

namespace Platform {

namespace {

constexpr const char* component = "UserDefaults";

} // namespace

UserDefaultsFile::UserDefaultsFile(QString path)
    : m_path(std::move(path)) {}

QVariantMap UserDefaultsFile::load() {
    m_setAsideBeforeSave = false;
    if (!QFileInfo::exists(m_path)) {
        return {};
    }
    const auto parsed = PropertyList::readFile(m_path);
    QString problem = parsed.error;
    if (parsed.value && parsed.value->typeId() == QMetaType::QVariantMap) {
        return parsed.value->toMap();
    }
    if (parsed.value) {
        problem = QStringLiteral("the top level is not a dictionary");
    }
    m_setAsideBeforeSave = true;
    UnifiedLog::write(
        component, UnifiedLog::Level::Error,
        QStringLiteral("Unable to read the user defaults at %1 (%2); starting without them, the "
                       "file is kept as %1.corrupt")
            .arg(m_path, problem));
    return {};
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
        m_setAsideBeforeSave = false;
    }
    if (auto error = Files::writeAtomically(m_path, *bytes, 0600)) {
        return error;
    }
    return std::nullopt;
}

} // namespace Platform
