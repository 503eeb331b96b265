#pragma once

#include <functional>

#include <QList>
#include <QString>
#include <QStringList>

#include "Concurrency/Task.h"
#include "DataTransformation/TaggedWorkflow.h"
#include "Intents/IntentEnumerations.h"
#include "Platform/AppIntents/IntentDefinition.h"
#include "Plinth/CustomProtocols/Result.h"

// "Get Workflows": the full titles of one group of tagged workflows, sorted. The type name is the intent's
// persistent identifier.
class Kelto_Release_GetWorkflows {
public:
    // The lists by type, read on the main thread; empty when they cannot be read.
    using WorkflowLists = std::function<Concurrency::Task<QList<TaggedWorkflow>>(WorkflowListType)>;

    // Why the lists could not be read, for callers that must not take that for an empty group.
    enum class ListFailure { noFolderAccess, queryFailed };
    using ListsOrFailure = Result<QList<TaggedWorkflow>, ListFailure>;
    using CheckedWorkflowLists = std::function<Concurrency::Task<ListsOrFailure>(WorkflowListType)>;
    // The answer itself: the sorted full titles of a group, or why they could not be read.
    using TitlesOrFailure = Result<QStringList, ListFailure>;
    using CheckedTitles = std::function<Concurrency::Task<TitlesOrFailure>(WorkflowListType)>;

    // The default list type over the live lists.
    Kelto_Release_GetWorkflows();
    explicit Kelto_Release_GetWorkflows(WorkflowLists workflowLists);

    WorkflowListType workflowListType = WorkflowListType::active;

    // Main thread. Never fails: lists that cannot be read give an empty result.
    Concurrency::Task<QStringList> perform() const;

    // "<submenu> ≫ <title>" for a submenu that is not blank, else the title; sorted by code point after
    // NFC composition, titles that compose alike by their code points as written; equal titles all kept.
    static QStringList sortedFullTitles(const QList<TaggedWorkflow>& workflows);

    // The live lists: every tag of the workflow state, the tags for the application in front, the global
    // tags.
    static Concurrency::Task<QList<TaggedWorkflow>> liveWorkflowLists(WorkflowListType type);
    // The same groups read afresh from the tag database, failing without folder access or on a failed query.
    static Concurrency::Task<ListsOrFailure> liveCheckedWorkflowLists(WorkflowListType type);
    // Their sorted titles, kept from one call to the next until the tags or the library change (or the
    // application in front, for its group); the folder access is checked at every call.
    static Concurrency::Task<TitlesOrFailure> liveCheckedTitles(WorkflowListType type);

    // The intent as other programs call it: a failure to read the lists answers an error naming the reason.
    static Platform::AppIntents::IntentDefinition definition(CheckedTitles titles);
    // The same over lists, sorted at every call.
    static Platform::AppIntents::IntentDefinition definition(CheckedWorkflowLists workflowLists);
    // The titles of the lists, sorted at every call.
    static CheckedTitles sortedTitles(CheckedWorkflowLists workflowLists);

    static QString title();
    static Platform::AppIntents::IntentParameter workflowListTypeParameter();
    static Platform::AppIntents::IntentParameterSummary parameterSummary();
    // The error name and sentence the bus answers for a failure.
    static Platform::AppIntents::IntentFailure failure(ListFailure reason);

private:
    // The application whose group the type names: the one in front for `active`, else none.
    static QString applicationOf(WorkflowListType type);
    static ListsOrFailure readLists(WorkflowListType type, const QString& application);

    WorkflowLists m_workflowLists;
};
