/*
 * Passes on the catalogue's listing, built anew for each call, so applications started since the
 * last call are included.
 */
#include "InstalledAppsProvider.h"

#include "Intents/InstalledAppCatalogue.h"

InstalledAppsProvider::InstalledAppsProvider()
    : InstalledAppsProvider(InstalledAppCatalogue::shared()) {}

InstalledAppsProvider::InstalledAppsProvider(std::shared_ptr<const InstalledAppCatalogue> catalogue)
    : m_catalogue(std::move(catalogue)) {}

QList<InstalledApp> InstalledAppsProvider::results() const {
    return m_catalogue->installedApps();
}
