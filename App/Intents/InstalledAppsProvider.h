#pragma once

#include <memory>

#include <QList>

#include "Intents/InstalledApp.h"

class InstalledAppCatalogue;

// The choices of an application parameter: every listed application. Any thread.
class InstalledAppsProvider {
public:
    // Over the shared catalogue.
    InstalledAppsProvider();
    explicit InstalledAppsProvider(std::shared_ptr<const InstalledAppCatalogue> catalogue);

    QList<InstalledApp> results() const;

private:
    std::shared_ptr<const InstalledAppCatalogue> m_catalogue;
};
