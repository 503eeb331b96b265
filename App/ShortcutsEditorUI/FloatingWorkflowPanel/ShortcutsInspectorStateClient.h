#pragma once

#include <functional>
#include <optional>

#include <QString>

#include "Concurrency/AsyncStream.h"
#include "ShortcutsEditorUI/Inspector/InspectorSnapshot.h"
#include "ShortcutsEditorUI/Inspector/ShortcutsInspectorStatus.h"

// What the panel's and the setup's features use of the editor companion's state: the tracking status,
// the focused window's identifier and title, a stream of snapshots of these three (a new stream per
// call, never finishing) and the two permission operations. Main thread.
struct ShortcutsInspectorStateClient {
    std::function<ShortcutsInspectorStatus()> status;
    std::function<std::optional<QString>()> activeShortcutsWindowIdentifier;
    std::function<QString()> activeShortcutsWindowTitle;
    std::function<Concurrency::AsyncStream<InspectorSnapshot>()> stateChanges;
    std::function<void()> checkAccessibilityPermissions;
    std::function<void()> requestAccessibilityPermissions;
};

struct ShortcutsInspectorStateKey {
    using Value = ShortcutsInspectorStateClient;
    // Forwards to the shared inspector state.
    static Value liveValue();
    static Value previewValue() { return liveValue(); }
    // Idle, nothing focused, a stream that never yields, permission operations that do nothing.
    static Value testValue();
};
