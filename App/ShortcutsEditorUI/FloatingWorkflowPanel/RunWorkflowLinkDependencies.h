#pragma once

#include <functional>
#include <memory>

#include "Platform/Pasteboard/Gui/GeneralPasteboard.h"
#include "Platform/System/ModifierKeys.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/RunWorkflowLinkFormat.h"

// What the run link's copy reaches outside the feature. A test gives the clipboard and the keys it uses (one
// it did not give fails it when reached) and gets the link by identifier.

struct GeneralPasteboardKey {
    using Value = std::shared_ptr<Platform::GeneralPasteboard>;
    static Value liveValue();
    static Value testValue();
};

struct ModifierKeysKey {
    using Value = std::shared_ptr<const Platform::System::ModifierKeys>;
    static Value liveValue();
    static Value testValue();
};

// The form the user prefers, from the setting "runWorkflowLinkFormat"; a missing or unknown value is `id`.
struct RunWorkflowLinkFormatKey {
    using Value = std::function<RunWorkflowLinkFormat()>;
    static Value liveValue();
    static Value testValue();
};
