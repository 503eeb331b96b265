#pragma once

#include <functional>

#include <QString>

#include "Concurrency/Task.h"

// Whether a workflow still holds the legacy Tagger action. Cannot fail.
struct TaggerActionsLookup {
    std::function<Concurrency::Task<bool>(QString workflowID)> containsTaggerActions;
};

// Live and preview: the application's list of workflows with the legacy action, read on the main thread at
// each call; an identifier counts only when it is equal as exact text. Test: never.
struct TaggerActionsLookupKey {
    using Value = TaggerActionsLookup;
    static Value liveValue();
    static Value previewValue() { return liveValue(); }
    static Value testValue();
};
