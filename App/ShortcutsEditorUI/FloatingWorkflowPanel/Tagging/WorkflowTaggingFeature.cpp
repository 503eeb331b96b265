/*
 * Holds the state changes and the asynchronous work of the tag editor. An action enters through
 * reduce(), which changes the state at once and may return an effect; the effect's coroutine calls
 * the database, the editor or the app listing and reports back by sending another action. Results
 * name their workflow, and those for a workflow no longer shown are ignored. Loading, saving and
 * deleting thus each start with one action and normally end with a success, failure or withdrawal
 * action that clears the matching progress mark.
 */
#include "WorkflowTaggingFeature.h"

#include <algorithm>
#include <exception>

#include <QDateTime>

#include "Concurrency/Task.h"
#include "Concurrency/Worker.h"
#include "Plinth/CustomProtocols/ErrorException.h"
#include "Reducer/Dependency.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/Tagging/EditorWorkflowClient.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/Tagging/InstalledAppsDependency.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/Tagging/QuilletDBClient.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/Tagging/TagSorter.h"

namespace WorkflowTaggingFeature {

namespace {

using Effect = Reducer::Effect<Action>;
using Send = Reducer::Send<Action>;

// The localized description of the error a client operation threw.
QString describe(const std::exception_ptr& failure) {
    // Rethrowing is the way to get at the type behind the pointer, so failure must not be null.
    // ErrorException is caught first for its localized description; something that is no
    // std::exception gives an empty text.
    try {
        std::rethrow_exception(failure);
    } catch (const ErrorException& error) {
        return error.error().description();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return {};
    }
}

// Stores an empty text as absent, so that a tag has one form for "no app" and one for "no
// submenu".
std::optional<QString> nonEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// The tags are read and sorted on a worker, so that thousands of them never stall the main thread; the
// workflow's own row and the database's opening stay on the main thread. A newer load cancels this one,
// which then sends nothing.
Concurrency::Task<void> load(QuilletDBClient db, InstalledAppsDependency installedApps, TagSorter sorter,
                             QString workflowID, Send send) {
    std::optional<qint64> workflowPK;
    bool readOnly = false;
    std::vector<WorkflowTag> tags;
    std::exception_ptr failure;
    try {
        // A workflow without a row is no failure: the key stays empty, the tags still load, and
        // SaveNewTag then answers that no workflow is selected.
        if (const auto info = db.getWorkflowInfo(workflowID)) {
            workflowPK = info->workflowPK;
        }
        readOnly = db.isReadOnly();
        // Named, not a temporary of the co_await expression, which GCC 12 destroys twice.
        const auto readAndSort = [readTags = db.getWorkflowTags(workflowID), sorter] {
            return sorter.sort(readTags());
        };
        tags = co_await Concurrency::runOnWorker(readAndSort);
    } catch (...) {
        // Kept rather than reported here, so that the cancellation check below comes first and a
        // replaced load does not show its error.
        failure = std::current_exception();
    }
    if (Concurrency::isCancelled()) {
        co_return;
    }
    if (failure) {
        send(LoadingFailed{workflowID, UserFacingError::loadingFailed(describe(failure))});
        co_return;
    }
    // The apps are listed after the tags have loaded, so a failed read does not wait for them.
    const auto listApps = installedApps.getInstalledApps;
    QList<InstalledApp> apps = co_await Concurrency::runOnWorker(listApps);
    // Checked again, since a newer load may have started while the worker listed the apps.
    if (Concurrency::isCancelled()) {
        co_return;
    }
    send(InitialDataLoaded{workflowID, std::move(tags), std::move(apps), workflowPK, readOnly});
}

// Whether the editor still shows the workflow; an editor that cannot say does not.
Concurrency::Task<bool> stillShown(EditorWorkflowClient editor, QString workflowID) {
    try {
        // An editor that shows no workflow gives an empty optional, which is unequal to every ID
        // and so counts as not shown.
        co_return co_await editor.shownWorkflowID() == workflowID;
    } catch (...) {
        co_return false;
    }
}

// Asks the editor first, then looks for a tag with the same workflow, app and submenu, and writes
// only if there is none. A run that is not cancelled ends by sending SaveWithdrawn,
// TagCreationFailed or TagCreated, and each of these lifts the isLoading set by SaveNewTag.
Concurrency::Task<void> save(QuilletDBClient db, EditorWorkflowClient editor, WorkflowTag tag, Send send) {
    const bool shown = co_await stillShown(editor, tag.workflowID);
    // Gone with the panel's workflow meanwhile: nothing is written either.
    if (Concurrency::isCancelled()) {
        co_return;
    }
    if (!shown) {
        send(SaveWithdrawn{tag.workflowID});
        co_return;
    }
    try {
        if (db.workflowTagExists(tag.workflowID, tag.targetBundleID, tag.submenu)) {
            send(TagCreationFailed{tag.workflowID, UserFacingError::duplicateTag()});
            co_return;
        }
        // Sends on what the database returns, since the tag passed in has no ID yet.
        send(TagCreated{db.createWorkflowTag(tag)});
    } catch (...) {
        send(TagCreationFailed{tag.workflowID,
                               UserFacingError::saveFailed(describe(std::current_exception()))});
    }
}

// The tag must have an ID; DeleteTag starts no effect without one. The tag is already out of the
// list by now, so the failure and withdrawal actions carry it whole for putting back.
Concurrency::Task<void> remove(QuilletDBClient db, EditorWorkflowClient editor, WorkflowTag tag, Send send) {
    const bool shown = co_await stillShown(editor, tag.workflowID);
    if (Concurrency::isCancelled()) {
        co_return;
    }
    if (!shown) {
        send(DeleteWithdrawn{tag});
        co_return;
    }
    std::exception_ptr failure;
    try {
        // Written on a worker: a commit waits for the disk, which the main thread must not.
        const auto deletion = db.deleteWorkflowTag(*tag.id);
        co_await Concurrency::runOnWorker(deletion);
        // Called only once the worker's deletion has gone through without throwing.
        db.workflowTagDeleted(*tag.id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        send(TagDeletionFailed{tag, UserFacingError::deleteFailed(describe(failure))});
        co_return;
    }
    send(TagDeleted{tag});
}

// Uses the same sorter as load(), so a tag appended to the end lands where a fresh load would put
// it.
void sortTags(State& state) {
    state.currentTags = Reducer::dependency<TagSorterKey>().sort(std::move(state.currentTags));
}

// Effects finish later than they start, and the panel may have moved on to another workflow in
// between.
bool isShown(const State& state, const QString& workflowID) {
    return state.workflowID == workflowID;
}

// Opening and closing both clear the app and the submenu text, so input from an abandoned form
// does not come back.
void resetForm(State& state, bool open) {
    state.isAddingNewTag = open;
    state.selectedApp.reset();
    state.submenuText.clear();
}

// One overload for each action, chosen by std::visit; an action type without one does not compile.
// The operators are const but still change the state, as they write through the reference.
struct Reduce {
    State& state;

    Effect operator()(const LoadInitialData& action) const {
        state.isLoading = true;
        // A deletion begun for the former workflow is ignored when it ends, so its mark has to be
        // cleared here.
        state.deletingTagID.reset();
        state.errorMessage.reset();
        state.workflowID = action.workflowID;
        // The dependencies are looked up now and copied into the closure, which runs after this
        // call. The true makes a new load cancel the one still running.
        return Effect::run([db = Reducer::dependency<QuilletDBClientKey>(),
                            apps = Reducer::dependency<InstalledAppsDependencyKey>(),
                            sorter = Reducer::dependency<TagSorterKey>(), workflowID = action.workflowID](
                               Send send) { return load(db, apps, sorter, workflowID, send); })
            .cancellable(CancelID::load, true);
    }

    Effect operator()(const InitialDataLoaded& action) const {
        if (!isShown(state, action.workflowID)) {
            return Effect::none();
        }
        state.currentTags = action.tags;
        state.availableApps = action.apps;
        state.workflowPK = action.workflowPK;
        state.isReadOnly = action.isReadOnly;
        state.isLoading = false;
        return Effect::none();
    }

    Effect operator()(const LoadingFailed& action) const {
        if (isShown(state, action.workflowID)) {
            failed(action.error);
        }
        return Effect::none();
    }

    Effect operator()(const SaveNewTag& action) const {
        // The view offers no save then; a key press that still asks for one writes nothing.
        if (state.isLoading || state.isReadOnly) {
            return Effect::none();
        }
        // Empty when the load found no row for the workflow, or when no load has finished yet.
        if (!state.workflowPK) {
            state.errorMessage = UserFacingError::noWorkflowSelected().message();
            return Effect::none();
        }
        state.errorMessage.reset();
        // Also keeps a second save out until this one has reported back, because SaveNewTag does
        // nothing while it is set.
        state.isLoading = true;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // A submenu typed as "  Tools " is stored as "Tools", and one of blanks alone as no
        // submenu. Without a chosen app the bundle ID is absent, which makes the tag global.
        const WorkflowTag tag{std::nullopt,
                              action.workflowID,
                              *state.workflowPK,
                              state.selectedApp ? nonEmpty(state.selectedApp->id()) : std::nullopt,
                              nonEmpty(state.submenuText.trimmed()),
                              now,
                              now};
        return Effect::run([db = Reducer::dependency<QuilletDBClientKey>(),
                            editor = Reducer::dependency<EditorWorkflowClientKey>(),
                            tag](Send send) { return save(db, editor, tag, send); });
    }

    Effect operator()(const TagCreated& action) const {
        if (!isShown(state, action.tag.workflowID)) {
            return Effect::none();
        }
        state.currentTags.push_back(action.tag);
        sortTags(state);
        // The form closes only on success; a failed or withdrawn save leaves it open with its
        // input.
        resetForm(state, false);
        state.isLoading = false;
        return Effect::none();
    }

    Effect operator()(const TagCreationFailed& action) const {
        if (isShown(state, action.workflowID)) {
            failed(action.error);
        }
        return Effect::none();
    }

    // The panel follows the editor to the workflow it shows, which loads afresh.
    Effect operator()(const SaveWithdrawn& action) const {
        if (isShown(state, action.workflowID)) {
            state.isLoading = false;
        }
        return Effect::none();
    }

    Effect operator()(const DeleteTag& action) const {
        if (!action.tag.id || state.isReadOnly) {
            return Effect::none();
        }
        state.deletingTagID = action.tag.id;
        state.errorMessage.reset();
        const auto found = std::find_if(state.currentTags.begin(), state.currentTags.end(),
                                        [&](const WorkflowTag& tag) { return tag.id == action.tag.id; });
        if (found == state.currentTags.end()) {
            return Effect::none();
        }
        // Copied before erase(), which invalidates the iterator. The tag leaves the list before
        // the database is asked, and comes back through TagDeletionFailed or DeleteWithdrawn.
        const WorkflowTag removed = *found;
        state.currentTags.erase(found);
        return Effect::run([db = Reducer::dependency<QuilletDBClientKey>(),
                            editor = Reducer::dependency<EditorWorkflowClientKey>(),
                            removed](Send send) { return remove(db, editor, removed, send); });
    }

    Effect operator()(const TagDeleted& action) const {
        if (isShown(state, action.tag.workflowID)) {
            state.deletingTagID.reset();
        }
        return Effect::none();
    }

    Effect operator()(const TagDeletionFailed& action) const {
        // Putting another workflow's tag back would show it in this workflow's list.
        if (!isShown(state, action.tag.workflowID)) {
            return Effect::none();
        }
        state.currentTags.push_back(action.tag);
        sortTags(state);
        state.errorMessage = action.error.message();
        state.deletingTagID.reset();
        return Effect::none();
    }

    Effect operator()(const DeleteWithdrawn& action) const {
        if (!isShown(state, action.tag.workflowID)) {
            return Effect::none();
        }
        // Put back as after a failure but without a message, since nothing went wrong in the
        // database.
        state.currentTags.push_back(action.tag);
        sortTags(state);
        state.deletingTagID.reset();
        return Effect::none();
    }

    Effect operator()(const SetSelectedApp& action) const {
        state.selectedApp = action.app;
        return Effect::none();
    }

    Effect operator()(const SetSubmenuText& action) const {
        state.submenuText = action.text;
        return Effect::none();
    }

    Effect operator()(const StartAddingTag&) const {
        resetForm(state, true);
        return Effect::none();
    }

    Effect operator()(const CancelAddingTag&) const {
        resetForm(state, false);
        return Effect::none();
    }

    Effect operator()(const ClearError&) const {
        state.errorMessage.reset();
        return Effect::none();
    }

    // Ends the progress of a load or a save. The state keeps the finished text, so the message
    // stays in the language it was made in.
    void failed(const UserFacingError& error) const {
        state.isLoading = false;
        state.errorMessage = error.message();
    }
};

} // namespace

Reducer::Effect<Action> reduce(State& state, const Action& action) {
    return std::visit(Reduce{state}, action);
}

} // namespace WorkflowTaggingFeature
