#pragma once

#include <optional>

#include <QString>
#include <QVariantMap>

namespace Platform {

// The property-list file behind a UserDefaults suite: an XML dictionary, written whole and atomically with
// mode 0600. Not thread-safe; its suite serialises the calls.
class UserDefaultsFile {
public:
    explicit UserDefaultsFile(QString path);

    // The stored values. A missing file holds none. A file that cannot be read or parsed is logged and holds
    // none too, and is renamed to "<name>.corrupt" before the first save, so the user's data stays on disk.
    QVariantMap load();
    // The stored values as another process left them; none when the file cannot be read, which is logged and
    // kept aside before the next save as for load. A missing file holds no values.
    std::optional<QVariantMap> reload();

    // Writes the values; returns the reason on failure (the previous file is then unchanged).
    std::optional<QString> save(const QVariantMap& values);

    const QString& path() const { return m_path; }

private:
    // The values, or why the file cannot be read; a missing file holds none.
    std::optional<QVariantMap> read(QString& problem) const;

    QString m_path;
    bool m_setAsideBeforeSave = false;
};

} // namespace Platform
