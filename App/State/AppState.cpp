#include "AppState.h"

#include <memory>

#include "Concurrency/AsyncStream.h"
#include "Concurrency/MainThread.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "DatabaseSetup/WorkflowStateManager.h"
#include "Platform/HotKeys/HotKeyRegistry.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "Plinth/CustomProtocols/SharedInstance.h"
#include "Plinth/Diagnosing/Log.h"
#include "ShortcutsEditorUI/Inspector/ShortcutsInspectorState.h"
#include "WorkflowRunner/Permissions/AutomationPermissions.h"
#include "WorkflowRunner/WorkflowRunners.h"

QUILLET_LOG_COMPONENT("AppState")

using Concurrency::Task;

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

AppState::AppState()
    : m_isFolderWatcherRunning(this, &AppState::isFolderWatcherRunningChanged, false, [this](const bool&) {
        // A watcher whose monitor failed stops while access is still granted: the lists stay true then.
        if (!m_isFolderWatcherRunning.get() && !ShortcutsFolderAccess::shared().isGranted()) {
            WorkflowStateManager::shared().setTaggedWorkflows({});
        }
    }) {
    // Through shared(), not this object: the registry keeps its handlers for the whole process.
    Platform::HotKeyRegistry::shared()->onKeyUp(showWorkflowMenuHotKey,
                                                [] { AppState::shared().setIsWorkflowMenuPresented(true); });
    m_useAppleScriptWorkflowRunnerObservationTask =
        Concurrency::mainThreadTask([this] { return observeRunnerSetting(); }).boundTo(this);
}

AppState::~AppState() = default;

void AppState::updateAllPermissionsGranted() {
    bool granted = ShortcutsFolderAccess::shared().isGranted();
    if (granted &&
        Platform::UserDefaults::standard()->boolForKey(WorkflowRunners::useAppleScriptWorkflowRunnerKey)) {
        granted = AutomationPermissions::shared().isGranted();
    }
    // Read last: the first read creates the editor companion's state.
    if (granted) {
        granted = ShortcutsInspectorState::shared().status() != ShortcutsInspectorStatus::permissionDenied();
    }
    m_allPermissionsGranted.set(granted);
}

Task<void> AppState::observeRunnerSetting() {
    const auto defaults = Platform::UserDefaults::standard();
    const QString key = WorkflowRunners::useAppleScriptWorkflowRunnerKey;
    const auto stream = Concurrency::AsyncStream<bool>::make();
    const auto& values = stream.first;
    const auto continuation = stream.second;
    continuation.yield(defaults->boolForKey(key));
    // The connection lives inside the store, so the store is not kept alive from there.
    defaults->observe(key, this, [store = defaults.get(), key, continuation] {
        continuation.yield(store->boolForKey(key));
    });
    while (co_await values.next()) {
        QLOG_INFO(QStringLiteral("Workflow runner setting changed, recomputing permissions"));
        updateAllPermissionsGranted();
    }
}
