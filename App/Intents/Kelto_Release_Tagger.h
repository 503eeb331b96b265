#pragma once

#include <memory>
#include <optional>

#include <QString>

#include "Concurrency/Task.h"
#include "Intents/InstalledApp.h"
#include "Intents/IntentEnumerations.h"
#include "Platform/AppIntents/IntentDefinition.h"

class InstalledAppCatalogue;

// "Quillet Tagger", the deprecated marker action with which older releases tagged a workflow: still
// offered so that workflows holding it keep running, and running it does nothing. The legacy migration
// reads the parameters the Shortcuts app stored for it (the raw values of the enumerations, the chosen
// application's id and name, the submenu text).
class Kelto_Release_Tagger {
public:
    TagType tagType = TagType::app;
    std::optional<InstalledApp> installedApp;
    MenuLevel placement = MenuLevel::top;
    std::optional<QString> submenu;

    // Returns at once and changes nothing.
    Concurrency::Task<void> perform() const;

    // Chosen first by the tag type, then by the placement.
    Platform::AppIntents::IntentParameterSummary parameterSummary() const;

    // The intent as other programs call it; the application parameter offers the catalogue's listing.
    static Platform::AppIntents::IntentDefinition
    definition(std::shared_ptr<const InstalledAppCatalogue> catalogue);

    static QString title();
    static QList<Platform::AppIntents::IntentParameter>
    parameters(std::shared_ptr<const InstalledAppCatalogue> catalogue);
};
