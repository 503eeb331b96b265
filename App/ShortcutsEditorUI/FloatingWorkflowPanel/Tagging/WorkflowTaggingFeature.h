#pragma once

#include <optional>
#include <variant>
#include <vector>

#include <QList>
#include <QString>

#include "DatabaseSetup/QuilletDB/WorkflowTag.h"
#include "Intents/InstalledApp.h"
#include "Reducer/Effect.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/Tagging/UserFacingError.h"

// The tag editor of the floating panel: the edited workflow's tags, the form that adds one, deleting, and
// one message for every failure. Before every write it asks which workflow the editor shows, and writes
// nothing when that is another one: the panel then follows the editor to it. Reaches the tag database,
// the editor, the installed applications and the tag order only through its dependency clients. Main
// thread.
namespace WorkflowTaggingFeature {

struct State {
    QList<InstalledApp> availableApps;
    // In TagSorter order after a load, a save and a failed delete.
    std::vector<WorkflowTag> currentTags;
    std::optional<qint64> deletingTagID;
    std::optional<QString> errorMessage;
    bool isAddingNewTag = false;
    // A load or a save is running; a save asked for meanwhile is ignored.
    bool isLoading = false;
    // The tag database can only be read: the tags are listed, none is added or deleted.
    bool isReadOnly = false;
    // None: a global tag.
    std::optional<InstalledApp> selectedApp;
    QString submenuText;
    // None until loaded, or when the workflow is not in the Shortcuts database.
    std::optional<qint64> workflowPK;
    // The workflow the newest load asked for: results about another one are late and change nothing.
    std::optional<QString> workflowID;

    bool operator==(const State&) const = default;
};

struct LoadInitialData {
    QString workflowID;
    bool operator==(const LoadInitialData&) const = default;
};
struct InitialDataLoaded {
    QString workflowID;
    // In TagSorter order.
    std::vector<WorkflowTag> tags;
    QList<InstalledApp> apps;
    std::optional<qint64> workflowPK;
    bool isReadOnly = false;
    bool operator==(const InitialDataLoaded&) const = default;
};
struct LoadingFailed {
    QString workflowID;
    UserFacingError error;
    bool operator==(const LoadingFailed&) const = default;
};
struct SaveNewTag {
    QString workflowID;
    bool operator==(const SaveNewTag&) const = default;
};
// The stored copy; its workflowID says which workflow it belongs to.
struct TagCreated {
    WorkflowTag tag;
    bool operator==(const TagCreated&) const = default;
};
struct TagCreationFailed {
    QString workflowID;
    UserFacingError error;
    bool operator==(const TagCreationFailed&) const = default;
};
// The editor no longer shows the workflow the save was for: nothing was written.
struct SaveWithdrawn {
    QString workflowID;
    bool operator==(const SaveWithdrawn&) const = default;
};
struct DeleteTag {
    WorkflowTag tag;
    bool operator==(const DeleteTag&) const = default;
};
struct TagDeleted {
    WorkflowTag tag;
    bool operator==(const TagDeleted&) const = default;
};
struct TagDeletionFailed {
    WorkflowTag tag;
    UserFacingError error;
    bool operator==(const TagDeletionFailed&) const = default;
};
// The editor no longer shows the tag's workflow: nothing was deleted.
struct DeleteWithdrawn {
    WorkflowTag tag;
    bool operator==(const DeleteWithdrawn&) const = default;
};
struct SetSelectedApp {
    std::optional<InstalledApp> app;
    bool operator==(const SetSelectedApp&) const = default;
};
struct SetSubmenuText {
    QString text;
    bool operator==(const SetSubmenuText&) const = default;
};
struct StartAddingTag {
    bool operator==(const StartAddingTag&) const = default;
};
struct CancelAddingTag {
    bool operator==(const CancelAddingTag&) const = default;
};
struct ClearError {
    bool operator==(const ClearError&) const = default;
};

using Action =
    std::variant<LoadInitialData, InitialDataLoaded, LoadingFailed, SaveNewTag, TagCreated, TagCreationFailed,
                 SaveWithdrawn, DeleteTag, TagDeleted, TagDeletionFailed, DeleteWithdrawn, SetSelectedApp,
                 SetSubmenuText, StartAddingTag, CancelAddingTag, ClearError>;

// A new load cancels the one still running, so a late result never replaces a newer one.
enum class CancelID { load };

Reducer::Effect<Action> reduce(State& state, const Action& action);

} // namespace WorkflowTaggingFeature
