#pragma once

#include <functional>
#include <optional>

#include <QString>

#include "Concurrency/Task.h"

// Which workflow the focused Shortcuts editor window shows, read again at the moment of asking: the tag
// editor asks before every write, so it never writes for a workflow the editor no longer shows. Main
// thread; the answer may take a moment, it never fails.
struct EditorWorkflowClient {
    // None when no editor window of the followed Shortcuts app is in front.
    std::function<Concurrency::Task<std::optional<QString>>()> shownWorkflowID;
};

// Live: the editor companion hands the panel's store its own when it makes the panel; without it no editor
// is followed, so nothing is confirmed and nothing written. Test: unimplemented.
struct EditorWorkflowClientKey {
    using Value = EditorWorkflowClient;
    static Value liveValue();
    static Value testValue();
};
