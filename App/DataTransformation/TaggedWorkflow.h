#pragma once

#include <optional>

#include <QString>

// One workflow as the menu, the export and the intents show it, with the application it is tagged for
// ("" for a global tag) and its optional submenu.
struct TaggedWorkflow {
    qint64 id = 0;
    QString workflowID;
    QString title;
    QString targetBundleID;
    std::optional<QString> submenu;

    // "<submenu> ≫ <title>" when the submenu is present and not blank, else the title.
    QString fullTitle() const;

    bool operator==(const TaggedWorkflow& other) const = default;
};

size_t qHash(const TaggedWorkflow& workflow, size_t seed = 0);
