#pragma once

#include <optional>

#include <QList>
#include <QString>

// An application a workflow can be tagged for: its bundle identifier (the desktop-file id) lower-cased,
// and its display name trimmed. Two records are equal only when all three fields are.
class InstalledApp {
public:
    InstalledApp(const QString& bundleID, const QString& name);

    const QString& id() const { return m_id; }
    const QString& name() const { return m_name; }
    // The sort key.
    const QString& lowercasedName() const { return m_lowercasedName; }

    bool operator==(const InstalledApp& other) const = default;

    // The installed and running applications, one per id, sorted by name. Any thread.
    static QList<InstalledApp> installedApps();
    // The listed application whose id equals the given identifier lower-cased. Any thread.
    static std::optional<InstalledApp> installedApp(const QString& bundleID);

    // The name of the type where callers choose an application, and the key it is looked up under.
    static QString typeDisplayText();
    static QString typeDisplayTextKey();

private:
    QString m_id;
    QString m_name;
    QString m_lowercasedName;
};

size_t qHash(const InstalledApp& app, size_t seed = 0);
