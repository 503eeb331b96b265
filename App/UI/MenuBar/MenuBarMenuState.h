#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QString>

#include "ApplicationMonitoring/ActiveApp.h"
#include "DataTransformation/TaggedWorkflow.h"
#include "UI/MenuBar/MenuBarSettings.h"
#include "Vantry/VantryUI/MenuBarUpdateSection.h"

// Everything the menu-bar menu is built from. The two queries are asked afresh at every build, so the menu
// shows the workflows' current titles; each answers a list sorted by title, or none when the library could
// not be read (locked, missing, damaged), which the menu must not show as an empty list.
struct MenuBarMenuState {
    bool isFolderAccessGranted = false;
    // The application in front: its lower-cased bundle identifier is the query's key, its name the first
    // section's title.
    ActiveApp frontmostApp;
    std::function<std::optional<QList<TaggedWorkflow>>(const QString& bundleID)> workflowsFor;
    std::function<std::optional<QList<TaggedWorkflow>>()> globalWorkflows;
    // Whether the tags could only be read (the tag database cannot be written); asked after the queries.
    std::function<bool()> areTagsReadOnly;
    MenuBarSettings settings;
    QString appName;
    // The update entry, present only while an update can be installed.
    std::optional<MenuBarUpdateSection> updateSection;

    // Read now from the shared folder access, workspace monitor and settings; the queries go to the shared
    // workflow database manager. Main thread.
    static MenuBarMenuState live();
};
