#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include <QMap>
#include <QString>

#include "Concurrency/Task.h"
#include "Plinth/CustomProtocols/Error.h"
#include "URLSchemeHandling/DockIconRule.h"
#include "URLSchemeRouter/URLSchemeRouter.h"

class DataExportStore;

// Serves "quillet://workflows?x-success=…": answers with the current export document in the item "data"
// once an export exists, or with "x-error" when none appears within 10 s, or when the answer is too long
// for the desktop to deliver (then it points to quillet_cli). Main thread.
class WorkflowsRouter : public std::enable_shared_from_this<WorkflowsRouter> {
public:
    // The shared export store, created when none exists yet.
    using ExportStoreProvider = std::function<std::shared_ptr<DataExportStore>()>;

    WorkflowsRouter(ExportStoreProvider exportStore, DockIconRule dockIcon);
    // The routes refer to this object, so it stays where it was built.
    WorkflowsRouter(const WorkflowsRouter&) = delete;
    WorkflowsRouter& operator=(const WorkflowsRouter&) = delete;

    // The router the application hands workflows URLs to; set at start-up (nullptr clears).
    static std::shared_ptr<WorkflowsRouter> shared();
    static void setShared(std::shared_ptr<WorkflowsRouter> router);

    // Waits for an export, then answers; ends once the answer is out. The router is kept alive meanwhile.
    Concurrency::Task<void> handle(QString url) const;

private:
    std::variant<QMap<QString, QString>, Error> currentExport() const;

    ExportStoreProvider m_exportStore;
    DockIconRule m_dockIcon;
    URLSchemeRouter m_router;
};
