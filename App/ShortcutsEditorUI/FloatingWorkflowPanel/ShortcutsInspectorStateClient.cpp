/*
 * Builds the two sets of functions through which features reach the inspector state, so that a
 * reducer can run without the real one. The members are filled by position, so their order here
 * must follow the struct's.
 */
#include "ShortcutsInspectorStateClient.h"

#include "ShortcutsEditorUI/Inspector/ShortcutsInspectorState.h"

// Each function asks for shared() when it is called, not when the client is made, so making a
// client does not touch the inspector state.
ShortcutsInspectorStateClient ShortcutsInspectorStateKey::liveValue() {
    return {[] { return ShortcutsInspectorState::shared().status(); },
            [] { return ShortcutsInspectorState::shared().activeShortcutsWindowIdentifier(); },
            [] { return ShortcutsInspectorState::shared().activeShortcutsWindowTitle(); },
            [] { return ShortcutsInspectorState::shared().stateChanges(); },
            [] { ShortcutsInspectorState::shared().checkAccessibilityPermissions(); },
            [] { ShortcutsInspectorState::shared().requestAccessibilityPermissions(); }};
}

ShortcutsInspectorStateClient ShortcutsInspectorStateKey::testValue() {
    return {[] { return ShortcutsInspectorStatus::idle(); },
            [] { return std::optional<QString>(); },
            [] { return QString(); },
            [] {
                // A producer held nowhere would finish the stream. Its own termination hook holds it
                // until the consumer stops reading, and lets it go then.
                auto [stream, continuation] = Concurrency::AsyncStream<InspectorSnapshot>::make();
                // The second capture of the continuation is what the hook owns; the local one goes
                // away when this function returns.
                continuation.onTermination([continuation](Concurrency::StreamTermination) {});
                return stream;
            },
            [] {},
            [] {}};
}
