#include "InstalledApp.h"

#include <QHashFunctions>

#include "Intents/InstalledAppCatalogue.h"

InstalledApp::InstalledApp(const QString& bundleID, const QString& name)
    : m_id(bundleID.toLower())
    , m_name(name.trimmed())
    , m_lowercasedName(m_name.toLower()) {}

QList<InstalledApp> InstalledApp::installedApps() {
    return InstalledAppCatalogue::shared()->installedApps();
}

std::optional<InstalledApp> InstalledApp::installedApp(const QString& bundleID) {
    return InstalledAppCatalogue::shared()->installedApp(bundleID);
}

size_t qHash(const InstalledApp& app, size_t seed) {
    return qHashMulti(seed, app.id(), app.name(), app.lowercasedName());
}
