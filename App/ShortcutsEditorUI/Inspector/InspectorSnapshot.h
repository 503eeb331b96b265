#pragma once

#include <optional>

#include <QString>

#include "ShortcutsEditorUI/Inspector/ShortcutsInspectorStatus.h"

// The inspector state's three values the floating panel follows, taken together.
struct InspectorSnapshot {
    ShortcutsInspectorStatus status;
    std::optional<QString> workflowID;
    QString windowTitle;

    bool operator==(const InspectorSnapshot& other) const = default;
};
