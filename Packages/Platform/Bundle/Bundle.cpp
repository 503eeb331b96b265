/*
 * Finds the program's resource directory and answers questions about its files and its Info.plist.
 * The property list is read once, in the constructor, so later changes on disk are not seen,
 * whereas resourcePath() checks the disk on each call.
 */
#include "Bundle.h"

#include <QDir>
#include <QFileInfo>

#include "Platform/PropertyList/PropertyList.h"

namespace Platform {

Bundle::Bundle(QString resourceDirectory, QString executablePath)
    : m_resourceDirectory(std::move(resourceDirectory))
    , m_executablePath(std::move(executablePath)) {
    const auto info =
        PropertyList::readFile(QDir(m_resourceDirectory).filePath(QStringLiteral("Info.plist")));
    // A list that cannot be read, or whose root is no dictionary, leaves m_info empty, so every
    // key then reads as absent.
    if (info.value && info.value->typeId() == QMetaType::QVariantMap) {
        m_info = info.value->toMap();
    }
}

const Bundle& Bundle::main() {
    static const Bundle bundle = [] {
        // Resolves the link to the real executable: for /usr/bin/app the resource directory
        // becomes /usr/share/quillet, whatever the working directory.
        const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        const QDir binDir = QFileInfo(executable).dir();
        return Bundle(QDir::cleanPath(binDir.filePath(QStringLiteral("../share/quillet"))), executable);
    }();
    return bundle;
}

std::optional<QVariant> Bundle::infoValue(const QString& key) const {
    const auto it = m_info.constFind(key);
    if (it == m_info.cend()) {
        return std::nullopt;
    }
    return *it;
}

std::optional<QString> Bundle::infoText(const QString& key) const {
    const auto value = infoValue(key);
    // A value of another type counts as absent and is not converted, so a number gives nullopt.
    if (!value || value->typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return value->toString();
}

std::optional<QString> Bundle::bundleIdentifier() const {
    return infoText(QStringLiteral("CFBundleIdentifier"));
}

std::optional<QString> Bundle::resourcePath(const QString& name) const {
    const QString path = QDir(m_resourceDirectory).filePath(name);
    if (!QFileInfo::exists(path)) {
        return std::nullopt;
    }
    return path;
}

QString Bundle::resourceDirectory() const {
    return m_resourceDirectory;
}

QString Bundle::executablePath() const {
    return m_executablePath;
}

} // namespace Platform
