#pragma once

#include <optional>

#include <QSet>
#include <QString>
#include <QVariantMap>

namespace Platform {

// The property-list file behind a UserDefaults suite: a dictionary, written whole and atomically with mode
// 0600, as XML unless a value has characters XML cannot hold (it is then written in the binary form). Not
// thread-safe; its suite serialises the calls.
class UserDefaultsFile {
public:
    explicit UserDefaultsFile(QString path);

    // The stored values. A missing file holds none. A file that cannot be read or parsed is logged and holds
    // none too, and is renamed to "<name>.corrupt" before the first save, so the user's data stays on disk.
    // Temporary copies that interrupted writes left beside the file are removed first.
    QVariantMap load();
    // The stored values as another process left them; none when the file cannot be read, which is logged and
    // kept aside before the next save as for load. A missing file holds no values.
    std::optional<QVariantMap> reload();

    // Writes the values in a form that reads back as they are; returns the reason on failure (the previous
    // file is then unchanged).
    std::optional<QString> save(const QVariantMap& values);

    const QString& path() const { return m_path; }

private:
    // The values, or why the file cannot be read; a missing file holds none.
    std::optional<QVariantMap> read(QString& problem) const;

    // The values but those that read back as another value in every form (a string holding U+0000),
    // which are logged (once per key) and left out so that the others are still written.
    QVariantMap withoutUnsavable(const QVariantMap& values);

    QString m_path;
    bool m_setAsideBeforeSave = false;
    QSet<QString> m_unsavableLogged;
};

} // namespace Platform
