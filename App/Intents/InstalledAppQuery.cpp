/*
 * Answers identifier queries with the catalogue's full listing and text searches with nothing.
 */
#include "InstalledAppQuery.h"

#include "Intents/InstalledAppCatalogue.h"

InstalledAppQuery::InstalledAppQuery()
    : InstalledAppQuery(InstalledAppCatalogue::shared()) {}

// The catalogue must not be null, since entitiesFor() dereferences it unchecked.
InstalledAppQuery::InstalledAppQuery(std::shared_ptr<const InstalledAppCatalogue> catalogue)
    : m_catalogue(std::move(catalogue)) {}

QList<InstalledApp> InstalledAppQuery::entitiesFor(const QStringList&) const {
    return m_catalogue->installedApps();
}

QList<InstalledApp> InstalledAppQuery::entitiesMatching(const QString&) const {
    return {};
}
