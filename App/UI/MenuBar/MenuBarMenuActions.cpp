#include "MenuBarMenuActions.h"

#include <QCoreApplication>

#include "Concurrency/MainThread.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "Plinth/Diagnosing/Log.h"
#include "UI/MenuBar/WorkflowItemAction.h"

QUILLET_LOG_COMPONENT("MenuBarMenu")

namespace {

void requestFolderAccess() {
    Concurrency::mainThreadTask([]() -> Concurrency::Task<void> {
        const FolderAccessRequestResult result =
            co_await ShortcutsFolderAccess::shared().requestFolderAccess();
        if (result.isSuccess()) {
            co_return;
        }
        if (result.error() == SecurityScopedFolderBookmarkError::userCancelledPermissionsDialog) {
            QLOG_INFO(QStringLiteral("Shortcuts folder access request cancelled"));
        } else {
            QLOG_ERROR_WITH(toError(result.error()), QStringLiteral("Shortcuts folder access not granted"));
        }
    });
}

} // namespace

MenuBarMenuActions
MenuBarMenuActions::live(ShortcutsWorkflowDependencies dependencies,
                         std::shared_ptr<const Platform::System::ModifierKeys> modifierKeys) {
    return {WorkflowItemAction(std::move(dependencies), std::move(modifierKeys)), requestFolderAccess,
            [] { QCoreApplication::quit(); }};
}
