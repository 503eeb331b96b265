#pragma once

#include <memory>

#include <QList>
#include <QString>
#include <QStringList>

#include "Intents/InstalledApp.h"

class InstalledAppCatalogue;

// How callers of the intents find applications by identifier or by a search text. Any thread.
class InstalledAppQuery {
public:
    // Over the shared catalogue.
    InstalledAppQuery();
    explicit InstalledAppQuery(std::shared_ptr<const InstalledAppCatalogue> catalogue);

    // The whole listing: the identifiers asked for do not narrow it.
    QList<InstalledApp> entitiesFor(const QStringList& identifiers) const;
    // No search is offered: always empty.
    QList<InstalledApp> entitiesMatching(const QString& text) const;

private:
    std::shared_ptr<const InstalledAppCatalogue> m_catalogue;
};
