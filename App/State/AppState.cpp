#include "AppState.h"

#include <memory>

#include "Platform/HotKeys/HotKeyRegistry.h"
#include "Plinth/CustomProtocols/SharedInstance.h"

namespace {

SharedInstance<AppState>& sharedSlot() {
    static SharedInstance<AppState> instance;
    return instance;
}

} // namespace

AppState& AppState::shared() {
    return *sharedSlot().get([] { return std::unique_ptr<AppState>(new AppState); });
}

void AppState::resetSharedForTesting() {
    sharedSlot().reset();
}

AppState::AppState() {
    // Through shared(), not this object: the registry keeps its handlers for the whole process.
    Platform::HotKeyRegistry::shared()->onKeyUp(showWorkflowMenuHotKey,
                                                [] { AppState::shared().setIsWorkflowMenuPresented(true); });
}

AppState::~AppState() = default;
