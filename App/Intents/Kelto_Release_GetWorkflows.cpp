/*
 * Answers the titles of one group of tagged workflows, both to callers inside the application and
 * to other programs. perform() awaits the injected source and sorts what it gives, so a read that
 * failed looks like an empty group there. The route for other programs is a definition around a
 * source that can report failure, which then goes out as a named error. For the live data that
 * source is liveCheckedTitles: folder access first, then a cache keyed by group, application and
 * database change count, and on a miss readLists. Both routes take their order from
 * sortedFullTitles.
 */
#include "Kelto_Release_GetWorkflows.h"

#include <algorithm>
#include <vector>

#include <QByteArray>

#include "ApplicationMonitoring/WorkspaceNotificationManager.h"
#include "DatabaseSetup/QuilletDB/QuilletDB.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "DatabaseSetup/WorkflowDatabaseManager.h"
#include "DatabaseSetup/WorkflowStateManager.h"
#include "Intents/WorkflowTitlesCache.h"
#include "Plinth/AppDetails/AppDetails.h"
#include "Plinth/Localization/Localized.h"
#include "Plinth/StringExtensions/TextOrder.h"

using namespace Platform::AppIntents;

namespace {

// Used to look up the argument, to name the parameter and to list the summary's placeholder. The
// summary texts also spell it out as ${workflowListType}, so changing it here means changing it
// there.
const QString parameterName = QStringLiteral("workflowListType");

} // namespace

Kelto_Release_GetWorkflows::Kelto_Release_GetWorkflows()
    : Kelto_Release_GetWorkflows(&Kelto_Release_GetWorkflows::liveWorkflowLists) {}

Kelto_Release_GetWorkflows::Kelto_Release_GetWorkflows(WorkflowLists workflowLists)
    : m_workflowLists(std::move(workflowLists)) {}

// The coroutine reads the source and the chosen type through this object, so the intent has to
// stay alive until the task has finished.
Concurrency::Task<QStringList> Kelto_Release_GetWorkflows::perform() const {
    const QList<TaggedWorkflow> workflows = co_await m_workflowLists(workflowListType);
    co_return sortedFullTitles(workflows);
}

QStringList Kelto_Release_GetWorkflows::sortedFullTitles(const QList<TaggedWorkflow>& workflows) {
    // The one sort of a call: the lists come from the database as read. UTF-8 bytes order like code
    // points and compare with memcmp.
    struct Keyed {
        // The composed form decides the order and is worked out once per title, not in every
        // comparison; the title as written is what gets returned.
        QByteArray composed;
        QString fullTitle;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(workflows.size());
    for (const TaggedWorkflow& workflow : workflows) {
        QString fullTitle = workflow.fullTitle();
        // Members of a braced list are initialised from left to right, so the composed copy is
        // made before fullTitle is moved from. Swapping the two fields would compose a moved-from
        // string.
        keyed.push_back({fullTitle.normalized(QString::NormalizationForm_C).toUtf8(), std::move(fullTitle)});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& left, const Keyed& right) {
        // UTF-16 order would differ for characters stored as surrogates: U+1F600 is D83D DE00
        // there and would come before U+FF5E, while in UTF-8 its first byte F0 comes after EF.
        if (const int byComposed = left.composed.compare(right.composed); byComposed != 0) {
            return byComposed < 0;
        }
        // Reached only by titles that compose alike. A decomposed É starts with U+0045 and the
        // composed one is U+00C9, so the decomposed title comes first whatever order they were
        // read in.
        return compareCodePoints(left.fullTitle, right.fullTitle) < 0;
    });
    QStringList titles;
    titles.reserve(workflows.size());
    for (Keyed& entry : keyed) {
        titles.append(std::move(entry.fullTitle));
    }
    return titles;
}

Concurrency::Task<QList<TaggedWorkflow>>
Kelto_Release_GetWorkflows::liveWorkflowLists(WorkflowListType type) {
    switch (type) {
    case WorkflowListType::tagged:
        co_return WorkflowStateManager::shared().taggedWorkflows();
    case WorkflowListType::active:
        co_return WorkflowDatabaseManager::shared().getWorkflowsFor(
            WorkspaceNotificationManager::shared()->currentActiveApp().bundleID);
    case WorkflowListType::global:
        co_return WorkflowDatabaseManager::shared().getGlobalWorkflows();
    }
    co_return QList<TaggedWorkflow>();
}

Concurrency::Task<Kelto_Release_GetWorkflows::ListsOrFailure>
Kelto_Release_GetWorkflows::liveCheckedWorkflowLists(WorkflowListType type) {
    // Asked before any read, so missing access is reported as such and not as an empty group or a
    // failed query.
    if (!ShortcutsFolderAccess::shared().isGranted()) {
        co_return ListsOrFailure::failure(ListFailure::noFolderAccess);
    }
    co_return readLists(type, applicationOf(type));
}

Concurrency::Task<Kelto_Release_GetWorkflows::TitlesOrFailure>
Kelto_Release_GetWorkflows::liveCheckedTitles(WorkflowListType type) {
    if (!ShortcutsFolderAccess::shared().isGranted()) {
        co_return TitlesOrFailure::failure(ListFailure::noFolderAccess);
    }
    // One cache for the whole process, made when a call first gets past the access check. A call
    // without access has returned above and does not reach the kept titles.
    static WorkflowTitlesCache cache;
    // Fetched once, so the titles are looked up, read and stored under the same application.
    const QString application = applicationOf(type);
    // Read before the lists: a change made while they are read leaves the entry behind.
    const quint64 changes = QuilletDB::changeCount();
    if (std::optional<QStringList> titles = cache.find(type, application, changes)) {
        co_return TitlesOrFailure::success(std::move(*titles));
    }
    const ListsOrFailure lists = readLists(type, application);
    // A failure is passed on and not stored, so the next call tries the query again.
    if (lists.isFailure()) {
        co_return TitlesOrFailure::failure(lists.error());
    }
    QStringList titles = sortedFullTitles(lists.value());
    // Stored under the count taken before the query. If that was 7 and a tag changes during the
    // read, the entry stays under 7 while the next call asks with 8 and reads again.
    cache.store(type, application, changes, titles);
    co_return TitlesOrFailure::success(std::move(titles));
}

QString Kelto_Release_GetWorkflows::applicationOf(WorkflowListType type) {
    return type == WorkflowListType::active
               ? WorkspaceNotificationManager::shared()->currentActiveApp().bundleID
               : QString();
}

Kelto_Release_GetWorkflows::ListsOrFailure Kelto_Release_GetWorkflows::readLists(WorkflowListType type,
                                                                                 const QString& application) {
    WorkflowDatabaseManager& database = WorkflowDatabaseManager::shared();
    // Left unsorted: sortedFullTitles orders them by the full title the answer holds.
    constexpr auto asRead = WorkflowDatabaseManager::Order::asRead;
    // Stays empty when the query fails. An optional that holds an empty list is a success: the
    // group simply has no tags.
    std::optional<QList<TaggedWorkflow>> workflows;
    switch (type) {
    case WorkflowListType::tagged:
        workflows = database.readAllTaggedWorkflows(asRead);
        break;
    case WorkflowListType::active:
        workflows = database.readWorkflowsFor(application, asRead);
        break;
    case WorkflowListType::global:
        workflows = database.readGlobalWorkflows(asRead);
        break;
    }
    return workflows ? ListsOrFailure::success(*workflows)
                     : ListsOrFailure::failure(ListFailure::queryFailed);
}

// The handler keeps its own copy of titles in its closure, and a coroutine lambda reads its
// captures from there, so the definition must outlive a call in progress.
IntentDefinition Kelto_Release_GetWorkflows::definition(CheckedTitles titles) {
    return {QStringLiteral("Kelto_Release_GetWorkflows"),
            QStringLiteral("GetWorkflows"),
            title(),
            std::nullopt,
            {workflowListTypeParameter()},
            {parameterSummary()},
            IntentDefinition::ResultType::texts,
            [titles](IntentArguments arguments) -> Concurrency::Task<IntentOutcome> {
                // The registry lets only the raw values of the options through.
                const WorkflowListType type =
                    IntentEnumeration<WorkflowListType>::fromRawValue(arguments.value(parameterName))
                        .value_or(WorkflowListType::active);
                const TitlesOrFailure answer = co_await titles(type);
                if (answer.isFailure()) {
                    co_return IntentOutcome::failure(failure(answer.error()));
                }
                co_return IntentOutcome::success(answer.value());
            }};
}

IntentDefinition Kelto_Release_GetWorkflows::definition(CheckedWorkflowLists workflowLists) {
    return definition(sortedTitles(std::move(workflowLists)));
}

Kelto_Release_GetWorkflows::CheckedTitles
Kelto_Release_GetWorkflows::sortedTitles(CheckedWorkflowLists workflowLists) {
    return [workflowLists](WorkflowListType type) -> Concurrency::Task<TitlesOrFailure> {
        const ListsOrFailure lists = co_await workflowLists(type);
        if (lists.isFailure()) {
            co_return TitlesOrFailure::failure(lists.error());
        }
        co_return TitlesOrFailure::success(sortedFullTitles(lists.value()));
    };
}

QString Kelto_Release_GetWorkflows::title() {
    return localized("intent.getWorkflows.title", "Get Workflows",
                     "Title of the Quillet action that returns workflow names for use in Apple Shortcuts.");
}

// The default is the same case as the initial value of the workflowListType member and the
// handler's fallback; the three have to change together.
IntentParameter Kelto_Release_GetWorkflows::workflowListTypeParameter() {
    return {parameterName,
            QStringLiteral("WorkflowListType"),
            IntentEnumeration<WorkflowListType>::typeDisplayText(),
            localized("intent.getWorkflows.parameter.workflowListType.title", "Workflow list type",
                      "Title of the Get Workflows parameter that chooses which group of Quillet workflows to "
                      "return."),
            localized(
                "intent.getWorkflows.parameter.workflowListType.description",
                "Specify which list of workflows you want:\n\n- every tagged workflow\n- just the workflows "
                "relevant to the currently active app\n- the always available workflows",
                "Explains the three choices of the Get Workflows parameter."),
            false,
            IntentEnumeration<WorkflowListType>::rawValue(WorkflowListType::active),
            [] {
                // Built each time it is asked for. The raw value is what a caller sends back and
                // the handler parses; the display text is its label.
                QList<IntentOption> options;
                for (const WorkflowListType type : IntentEnumeration<WorkflowListType>::allCases()) {
                    options.append({IntentEnumeration<WorkflowListType>::rawValue(type),
                                    IntentEnumeration<WorkflowListType>::displayText(type)});
                }
                return options;
            },
            true};
}

IntentParameterSummary Kelto_Release_GetWorkflows::parameterSummary() {
    return {
        {},
        QStringLiteral("intent.getWorkflows.parameterSummary"),
        localized("intent.getWorkflows.parameterSummary ${workflowListType}",
                  "Get list of ${workflowListType} from Quillet",
                  "Summary of the Get Workflows action; ${workflowListType} is replaced by the chosen list "
                  "type, such as \"active workflows\". Keep the product name unchanged."),
        {parameterName}};
}

IntentFailure Kelto_Release_GetWorkflows::failure(ListFailure reason) {
    const QString prefix = AppDetails::bundleIdentifier() + QStringLiteral(".Error.");
    switch (reason) {
    case ListFailure::noFolderAccess:
        // One arg() fills both places, as it replaces every occurrence of the lowest-numbered
        // marker.
        return {
            prefix + QStringLiteral("NoFolderAccess"),
            QStringLiteral("%1 has no access to the Shortcuts folder, so it cannot read the workflow lists; "
                           "grant it in %1's setup")
                .arg(AppDetails::appName())};
    case ListFailure::queryFailed:
        break;
    }
    return {
        prefix + QStringLiteral("QueryFailed"),
        QStringLiteral("%1 could not read the workflow lists from its database").arg(AppDetails::appName())};
}
