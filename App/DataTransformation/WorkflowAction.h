#pragma once

#include <optional>

#include <QString>

#include "Intents/IntentEnumerations.h"

// One decoded action of a stored workflow, with the parameters of the legacy Tagger action.
// Texts are passed on as stored (untrimmed, any case); whoever turns them into tags cleans them.
struct WorkflowAction {
    struct Parameters {
        struct InstalledApp {
            struct Title {
                QString key;
                bool operator==(const Title& other) const = default;
            };
            Title title;
            QString identifier;
            bool operator==(const InstalledApp& other) const = default;
        };

        std::optional<InstalledApp> installedApp;
        QString submenu;
        MenuLevel placement = MenuLevel::top;
        TagType tagType = TagType::app;

        bool operator==(const Parameters& other) const = default;
    };

    QString actionIdentifier;
    Parameters parameters;

    // "<bundle identifier>.Kelto_Release_Tagger", computed once.
    static const QString& taggerActionIdentifier();

    bool operator==(const WorkflowAction& other) const = default;
};
