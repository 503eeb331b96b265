/*
 * Answers a workflows URL with the exported workflow lists. handle waits on the export store, then
 * gives the URL to the inner URL router, whose one route calls currentExport; the outcome goes out
 * as a callback address through openCallback. The process-wide router sits in one slot, which
 * shared reads and setShared replaces.
 */
#include "WorkflowsRouter.h"

#include <string>
#include <utility>

#include "PasteboardDataExchange/DataExportStore.h"
#include "Platform/Workspace/URLOpener.h"
#include "Plinth/CustomProtocols/SharedInstance.h"
#include "Plinth/Localization/Localized.h"

namespace {

SharedInstance<WorkflowsRouter, std::shared_ptr<WorkflowsRouter>>& sharedSlot() {
    static SharedInstance<WorkflowsRouter, std::shared_ptr<WorkflowsRouter>> router;
    return router;
}

// A large library's export does not fit in an address the desktop can hand on; the caller learns where
// to get it instead.
std::optional<Error> openCallback(const QUrl& url) {
    auto failure = Platform::URLOpener::shared()->tryOpen(url);
    // Only an address that is too long gets the hint added; its domain and code stay as they were,
    // and other failures pass through unchanged.
    if (failure && Platform::URLOpener::isFailure(*failure, Platform::URLOpener::Failure::addressTooLong)) {
        return Error(failure->domain(), failure->code(),
                     failure->description() + QStringLiteral(". ") +
                         localized("error.workflowsRoute.tooLarge",
                                   "quillet_cli prints the workflow lists at any size.",
                                   "Said after the reason why the workflow lists could not be answered as "
                                   "an address; keep 'quillet_cli' unchanged"));
    }
    return failure;
}

} // namespace

WorkflowsRouter::WorkflowsRouter(ExportStoreProvider exportStore, DockIconRule dockIcon)
    : m_exportStore(std::move(exportStore))
    , m_dockIcon(std::move(dockIcon))
    , m_router(QStringLiteral("quillet"), openCallback) {
    // The route captures the bare object, which is why handle must keep it alive.
    m_router.route(QString(), [this] { return currentExport(); });
}

std::shared_ptr<WorkflowsRouter> WorkflowsRouter::shared() {
    return sharedSlot().get();
}

void WorkflowsRouter::setShared(std::shared_ptr<WorkflowsRouter> router) {
    sharedSlot().set(std::move(router));
}

Concurrency::Task<void> WorkflowsRouter::handle(QString url) const {
    // Needs an owner: on a router that no shared_ptr holds, shared_from_this throws
    // std::bad_weak_ptr.
    const std::shared_ptr<const WorkflowsRouter> self = shared_from_this();
    const std::shared_ptr<DataExportStore> store = m_exportStore();
    // After the wait the route answers from the pasteboard itself: "x-error" while it is still empty.
    co_await store->waitForExport();
    self->m_router.handle(url);
}

std::variant<QMap<QString, QString>, Error> WorkflowsRouter::currentExport() const {
    // Applied before the text is looked at, so the rule also runs when the answer is an error.
    m_dockIcon.apply();
    const std::string text = m_exportStore()->currentExport();
    // An export that never came shows up here as the store's placeholder text, not as a failed
    // wait.
    if (text == DataExportStore::emptyExport) {
        return Error(QStringLiteral("WorkflowsRouter"), 0,
                     localized("error.workflowsRoute.noExport",
                               "The workflow lists are not available. Make sure Quillet can access the "
                               "Shortcuts folder, then try again.",
                               "Answer to a workflows URL when no workflow lists were exported in time"));
    }
    return QMap<QString, QString>{{QStringLiteral("data"), QString::fromStdString(text)}};
}
