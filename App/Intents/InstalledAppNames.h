#pragma once

#include <optional>

#include <QHash>
#include <QList>
#include <QString>

#include "Intents/InstalledApp.h"

// The names of the installed applications by id, listed once: naming many tags one listing at a time
// would ask the workspace for its running applications once per tag. Any thread.
class InstalledAppNames {
public:
    explicit InstalledAppNames(const QList<InstalledApp>& apps);

    // Over InstalledApp::installedApps() as they are now.
    static InstalledAppNames current();

    // The name of the listed application whose id equals the identifier lower-cased.
    std::optional<QString> name(const QString& bundleID) const;

private:
    QHash<QString, QString> m_names;
};
