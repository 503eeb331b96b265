/*
 * Turns one listing into a hash from id to name, so that repeated lookups need no further listing.
 */
#include "InstalledAppNames.h"

InstalledAppNames::InstalledAppNames(const QList<InstalledApp>& apps) {
    m_names.reserve(apps.size());
    for (const InstalledApp& app : apps) {
        // For a repeated id the later name replaces the earlier one; current() passes a listing
        // without repeated ids.
        m_names.insert(app.id(), app.name());
    }
}

InstalledAppNames InstalledAppNames::current() {
    return InstalledAppNames(InstalledApp::installedApps());
}

std::optional<QString> InstalledAppNames::name(const QString& bundleID) const {
    const auto found = m_names.constFind(bundleID.toLower());
    if (found == m_names.cend()) {
        return std::nullopt;
    }
    return *found;
}
