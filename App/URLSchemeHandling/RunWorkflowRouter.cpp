/*
 * Turns a run-workflow URL into a started run and an optional error, which the URL router sends
 * back to the caller. The constructor binds one handler to both spellings of the path; handle
 * passes the text to m_router, which calls runWorkflow with the parsed parameters. The
 * process-wide instance lives in a slot of its own and is independent of how a router is built.
 */
#include "RunWorkflowRouter.h"

#include <utility>

#include "Platform/Workspace/URLOpener.h"
#include "Plinth/CustomProtocols/SharedInstance.h"
#include "Plinth/Localization/Localized.h"
#include "WorkflowRunner/ShortcutsWorkflow.h"

namespace {

const QString errorDomain = QStringLiteral("RunWorkflowRouter");

SharedInstance<RunWorkflowRouter, std::shared_ptr<RunWorkflowRouter>>& sharedSlot() {
    // A function-local static is built at first use, so callers do not depend on the
    // initialization order of other globals.
    static SharedInstance<RunWorkflowRouter, std::shared_ptr<RunWorkflowRouter>> router;
    return router;
}

bool isBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

Error workflowNotFound() {
    return Error(errorDomain, 0,
                 localized("error.runWorkflow.workflowNotFound", "Workflow not found.",
                           "Answer to a run-workflow URL whose id or title names no workflow"));
}

Error workflowNotNamed() {
    return Error(errorDomain, 0,
                 localized("error.runWorkflow.workflowNotNamed",
                           "Required parameter \"id\" or \"title\" not found.",
                           "Answer to a run-workflow URL that names no workflow"));
}

} // namespace

RunWorkflowRouter::RunWorkflowRouter(ShortcutsWorkflowDependencies workflows, DockIconRule dockIcon)
    : m_workflows(std::move(workflows))
    , m_dockIcon(std::move(dockIcon))
    , m_router(QStringLiteral("quillet"),
               [](const QUrl& url) { return Platform::URLOpener::shared()->tryOpen(url); }) {
    // The handler keeps a bare pointer to this object, which is why the class can be neither
    // copied nor moved.
    const auto handler = [this](const WorkflowParameters& parameters) { return runWorkflow(parameters); };
    m_router.route<WorkflowParameters>(QString(), handler);
    m_router.route<WorkflowParameters>(QStringLiteral("/"), handler);
}

std::shared_ptr<RunWorkflowRouter> RunWorkflowRouter::shared() {
    return sharedSlot().get();
}

void RunWorkflowRouter::setShared(std::shared_ptr<RunWorkflowRouter> router) {
    sharedSlot().set(std::move(router));
}

bool RunWorkflowRouter::handle(const QString& url) const {
    return m_router.handle(url);
}

std::optional<Error> RunWorkflowRouter::runWorkflow(const WorkflowParameters& parameters) const {
    // An id, even an empty one, decides over the title.
    const bool byID = parameters.id.has_value();
    // With "id=&title=Resize" the id is present but empty, so name refers to the empty id and the
    // title is not tried; the blank check below then answers that nothing was found.
    const std::optional<QString>& name = byID ? parameters.id : parameters.title;
    if (!name) {
        return workflowNotNamed();
    }
    // Placed after the check for a missing name and before the lookup: a URL that names nothing
    // leaves the Dock icon alone, while a blank or unknown name still updates it.
    m_dockIcon.apply();
    if (isBlank(*name)) {
        return workflowNotFound();
    }
    // Looked up exactly as received: padded names are not trimmed into another workflow's.
    const std::optional<ShortcutsWorkflow> workflow =
        byID ? ShortcutsWorkflow::withWorkflowID(*name, m_workflows)
             : ShortcutsWorkflow::withTitle(*name, m_workflows);
    if (!workflow) {
        return workflowNotFound();
    }
    // Started before the answer, which says whether the run could start; its outcome is the runner's.
    return workflow->run(parameters.input);
}
