#pragma once

#include <optional>

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace Platform {

// The application's bundle: a resource folder holding Info.plist and the other resources.
// Installed, it is <prefix>/share/quillet beside <prefix>/bin; the build tree has the same shape.
class Bundle {
public:
    Bundle(QString resourceDirectory, QString executablePath);

    // The bundle of the running program, located once from the executable's own path.
    static const Bundle& main();

    // The information-dictionary entry, or nothing when Info.plist lacks it or could not be read.
    std::optional<QVariant> infoValue(const QString& key) const;
    // The entry when it is text; an entry of another type counts as missing.
    std::optional<QString> infoText(const QString& key) const;
    std::optional<QString> bundleIdentifier() const;

    // The path of a resource in the bundle, or nothing when it does not exist.
    std::optional<QString> resourcePath(const QString& name) const;
    QString resourceDirectory() const;
    QString executablePath() const;

private:
    QString m_resourceDirectory;
    QString m_executablePath;
    QVariantMap m_info;
};

} // namespace Platform
