#pragma once

#include <memory>
#include <optional>

#include <QString>

#include "Plinth/CustomProtocols/Error.h"
#include "URLSchemeHandling/DockIconRule.h"
#include "URLSchemeHandling/WorkflowParameters.h"
#include "URLSchemeRouter/URLSchemeRouter.h"
#include "WorkflowRunner/ShortcutsWorkflowDependencies.h"

// Serves "quillet://run-workflow[/]?id=…|title=…[&input=…]": looks the workflow up and starts it. The
// caller hears "x-success" once the run has started, and "x-error" when no workflow matches (none named,
// a blank name, an unknown one, or a database that cannot be read or is locked) or the run cannot start
// (its input file cannot be written, or the tool is missing or not executable). Main thread.
class RunWorkflowRouter {
public:
    RunWorkflowRouter(ShortcutsWorkflowDependencies workflows, DockIconRule dockIcon);
    // The routes refer to this object, so it stays where it was built.
    RunWorkflowRouter(const RunWorkflowRouter&) = delete;
    RunWorkflowRouter& operator=(const RunWorkflowRouter&) = delete;

    // The router the application hands run-workflow URLs to; set at start-up (nullptr clears).
    static std::shared_ptr<RunWorkflowRouter> shared();
    static void setShared(std::shared_ptr<RunWorkflowRouter> router);

    // Answers whether the URL was of the "quillet" scheme.
    bool handle(const QString& url) const;

private:
    std::optional<Error> runWorkflow(const WorkflowParameters& parameters) const;

    ShortcutsWorkflowDependencies m_workflows;
    DockIconRule m_dockIcon;
    URLSchemeRouter m_router;
};
