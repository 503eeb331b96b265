#include "RunWorkflowLinkDependencies.h"

#include "Platform/Pasteboard/Gui/FakeGeneralPasteboard.h"
#include "Platform/Pasteboard/Gui/LiveGeneralPasteboard.h"
#include "Platform/System/FakeModifierKeys.h"
#include "Platform/System/Gui/LiveModifierKeys.h"
#include "Platform/UserDefaults/UserDefaults.h"

GeneralPasteboardKey::Value GeneralPasteboardKey::liveValue() {
    return std::make_shared<Platform::LiveGeneralPasteboard>();
}

GeneralPasteboardKey::Value GeneralPasteboardKey::testValue() {
    return std::make_shared<Platform::FakeGeneralPasteboard>();
}

ModifierKeysKey::Value ModifierKeysKey::liveValue() {
    return std::make_shared<Platform::System::LiveModifierKeys>();
}

ModifierKeysKey::Value ModifierKeysKey::testValue() {
    return std::make_shared<Platform::System::FakeModifierKeys>();
}

RunWorkflowLinkFormatKey::Value RunWorkflowLinkFormatKey::liveValue() {
    return [] {
        const auto stored =
            Platform::UserDefaults::standard()->stringForKey(RunWorkflowLinkFormats::settingKey);
        return stored ? RunWorkflowLinkFormats::fromRawValue(*stored).value_or(RunWorkflowLinkFormat::id)
                      : RunWorkflowLinkFormat::id;
    };
}

RunWorkflowLinkFormatKey::Value RunWorkflowLinkFormatKey::testValue() {
    return [] { return RunWorkflowLinkFormat::id; };
}
