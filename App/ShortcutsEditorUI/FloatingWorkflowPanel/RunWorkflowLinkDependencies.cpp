/*
 * Supplies the live and test values behind the run link's three dependencies: the clipboard, the
 * modifier keys and the preferred link form. The test clipboard and keys can be created freely and
 * report a fault only when one of their methods is called, while the test link form simply answers
 * with the identifier.
 */
#include "RunWorkflowLinkDependencies.h"

#include "Platform/Pasteboard/Gui/LiveGeneralPasteboard.h"
#include "Platform/System/Gui/LiveModifierKeys.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "Reducer/Fault.h"

namespace {

// The test forms: reaching them without an override fails the test.
class UnimplementedGeneralPasteboard : public Platform::GeneralPasteboard {
public:
    void clearContents() override { Reducer::reportFault("Unimplemented: GeneralPasteboard.clearContents"); }
    void setString(const QString&) override {
        Reducer::reportFault("Unimplemented: GeneralPasteboard.setString");
    }
    std::optional<QString> string() const override {
        Reducer::reportFault("Unimplemented: GeneralPasteboard.string");
        // reportFault is followed by an empty result, as the signature needs a value even when the
        // call counts as a failure.
        return std::nullopt;
    }
};

class UnimplementedModifierKeys : public Platform::System::ModifierKeys {
public:
    Platform::System::ModifierFlags currentFlags() const override {
        Reducer::reportFault("Unimplemented: ModifierKeys.currentFlags");
        return {};
    }
};

} // namespace

GeneralPasteboardKey::Value GeneralPasteboardKey::liveValue() {
    return std::make_shared<Platform::LiveGeneralPasteboard>();
}

GeneralPasteboardKey::Value GeneralPasteboardKey::testValue() {
    return std::make_shared<UnimplementedGeneralPasteboard>();
}

ModifierKeysKey::Value ModifierKeysKey::liveValue() {
    return std::make_shared<Platform::System::LiveModifierKeys>();
}

ModifierKeysKey::Value ModifierKeysKey::testValue() {
    return std::make_shared<UnimplementedModifierKeys>();
}

RunWorkflowLinkFormatKey::Value RunWorkflowLinkFormatKey::liveValue() {
    // The setting is read on each call of the returned function, not when the dependency is made,
    // so a changed preference counts from the next call.
    return [] {
        const auto stored =
            Platform::UserDefaults::standard()->stringForKey(RunWorkflowLinkFormats::settingKey);
        return stored ? RunWorkflowLinkFormats::fromRawValue(*stored).value_or(RunWorkflowLinkFormat::id)
                      : RunWorkflowLinkFormat::id;
    };
}

RunWorkflowLinkFormatKey::Value RunWorkflowLinkFormatKey::testValue() {
    // A fixed answer keeps tests independent of the settings stored on the machine.
    return [] { return RunWorkflowLinkFormat::id; };
}
