/*
 * Runs the setup page's permission logic as a reducer. reduce() hands each action to the matching
 * overload in Reduction, which changes the state at once and returns an effect; effects call the
 * services later and send their findings back as further actions. Readings take one path:
 * UpdatePermissionStates starts load(), which sends PermissionStatesLoaded, which fills in the
 * three permissions. Page appearance, requests, resets and the periodic check all lead into it.
 * The requests share isRequestingPermission, raised when one starts and lowered by its response
 * or, for accessibility, by a load that finds the grant.
 */
#include "SetupFeature.h"

#include "Concurrency/MainThread.h"
#include "Concurrency/Sleep.h"
#include "Reducer/Dependency.h"
#include "UI/MainWindow/HomeTab/SetupDependencies.h"

namespace SetupFeature {

namespace {

using Effect = Reducer::Effect<Action>;
using Concurrency::Task;
using Reducer::Send;

// Reads the three services and reports what they say, whether or not anything changed.
Effect load() {
    // The clients are fetched while the action is being reduced and captured by value, so the
    // coroutine uses these same ones after it has yielded.
    const auto folder = Reducer::dependency<ShortcutsFolderAccessKey>();
    const auto automation = Reducer::dependency<AutomationPermissionsKey>();
    const auto accessibility = Reducer::dependency<AccessibilityPermissionsKey>();
    return Effect::run([folder, automation, accessibility](Send<Action> send) -> Task<void> {
        // The services are called in a turn of the main thread of their own, never inside a reduction.
        co_await Concurrency::yield();
        // Has to come before the statuses are read: it is what brings the accessibility status up
        // to date. The three reads after it have no wait between them.
        co_await accessibility.checkAccessibilityPermissions();
        PermissionStatesLoaded loaded{folder.status(), automation.status(), accessibility.status()};
        // An effect cancelled during the wait drops its readings instead of changing the state
        // afterwards.
        if (!Concurrency::isCancelled()) {
            send(std::move(loaded));
        }
    });
}

Effect requestFolder() {
    const auto folder = Reducer::dependency<ShortcutsFolderAccessKey>();
    return Effect::run([folder](Send<Action> send) -> Task<void> {
        co_await Concurrency::yield();
        // The wait can last as long as the folder dialog is open; isRequestingPermission stays set
        // until the response is reduced.
        FolderAccessRequestResult result = co_await folder.requestFolderAccess();
        if (!Concurrency::isCancelled()) {
            send(FolderAccessResponse{std::move(result)});
        }
    });
}

// The remembered answer is cleared first, so the question comes again even after a refusal; the answer
// itself arrives with a later load.
Effect requestAutomation() {
    const auto automation = Reducer::dependency<AutomationPermissionsKey>();
    return Effect::run([automation](Send<Action> send) -> Task<void> {
        co_await Concurrency::yield();
        automation.reset();
        automation.requestPermission();
        if (!Concurrency::isCancelled()) {
            send(AutomationPermissionsResponse{});
        }
    });
}

// Runs the calls, then asks for a load.
Effect thenUpdate(std::function<void()> calls) {
    // Serves calls that give no result of their own, such as resets: the load that follows shows
    // what they did.
    return Effect::run([calls = std::move(calls)](Send<Action> send) -> Task<void> {
        co_await Concurrency::yield();
        calls();
        if (!Concurrency::isCancelled()) {
            send(UpdatePermissionStates{});
        }
    });
}

Effect periodicCheck() {
    return Effect::run([](Send<Action> send) -> Task<void> {
               while (!Concurrency::isCancelled()) {
                   // Sleeps before the first update, so the check adds nothing at the start;
                   // OnAppear sends its own update for an immediate reading.
                   co_await Concurrency::sleep(permissionCheckInterval);
                   // Cancellation can come during the sleep. Without this second look, one more
                   // update would be sent after the check was stopped.
                   if (Concurrency::isCancelled()) {
                       co_return;
                   }
                   send(UpdatePermissionStates{});
               }
           })
        .cancellable(CancelID::permissionCheck);
}

// One overload for each action: std::visit does not compile if an alternative of Action has none.
// The operators are const yet can change the state, because the struct holds a reference to it.
struct Reduction {
    State& state;

    Effect operator()(const FolderAccessResponse& response) const {
        // Lowered for success and failure alike. The result supplies just the error text; the
        // folder's state comes from the load that follows.
        state.isRequestingPermission = false;
        if (!response.result.isSuccess()) {
            state.folderError = localizedDescription(response.result.error());
        }
        return Effect::send(UpdatePermissionStates{});
    }
    Effect operator()(const PermissionStatesLoaded& loaded) const {
        state.folderAccess = PermissionState::from(loaded.folder);
        state.automationPermissions = PermissionState::from(loaded.automation);
        const PermissionState accessibility = PermissionState::from(loaded.accessibility);
        // An accessibility request has no response action, so its end is noticed here. If a load
        // still reads denied, the flag stays up; when a later periodic load reads granted, it
        // comes down.
        if (state.isRequestingPermission && accessibility.isGranted()) {
            state.isRequestingPermission = false;
        }
        state.accessibilityPermissions = accessibility;
        return Effect::none();
    }
    Effect operator()(const OnAppear&) const {
        return Effect::merge(Effect::send(UpdateAutomationRequirement{}),
                             Effect::send(UpdatePermissionStates{}),
                             Effect::send(StartPeriodicPermissionCheck{}));
    }
    Effect operator()(const OnDisappear&) const { return Effect::send(StopPeriodicPermissionCheck{}); }
    Effect operator()(const RequestFolderAccess&) const {
        state.isRequestingPermission = true;
        // Clears the message of an earlier failure, so it does not stand beside the new attempt.
        state.folderError.reset();
        return requestFolder();
    }
    Effect operator()(const RequestAutomationPermissions&) const {
        state.isRequestingPermission = true;
        return requestAutomation();
    }
    Effect operator()(const RequestAccessibilityPermissions&) const {
        state.isRequestingPermission = true;
        const auto accessibility = Reducer::dependency<AccessibilityPermissionsKey>();
        return thenUpdate([accessibility] { accessibility.requestAccessibilityPermissions(); });
    }
    Effect operator()(const AutomationPermissionsResponse&) const {
        // This response carries no answer, it says that the question was started. The user may
        // answer later, and the periodic loads then pick that up.
        state.isRequestingPermission = false;
        return Effect::send(UpdatePermissionStates{});
    }
    Effect operator()(const DismissFolderError&) const {
        state.folderError.reset();
        return Effect::none();
    }
    Effect operator()(const UpdatePermissionStates&) const { return load(); }
    Effect operator()(const UpdateAutomationRequirement&) const {
        // Read on this action alone, not by the periodic check. A setting changed while the page
        // is open counts from the next OnAppear or the next time this action is sent.
        state.needsAutomationPermissions =
            Reducer::dependency<UserDefaultsClientKey>().useAppleScriptWorkflowRunner();
        return Effect::none();
    }
    Effect operator()(const ResetFolderAccess&) const {
        const auto folder = Reducer::dependency<ShortcutsFolderAccessKey>();
        return thenUpdate([folder] { folder.resetFolderAccess(); });
    }
    Effect operator()(const ResetAutomationPermissions&) const {
        const auto automation = Reducer::dependency<AutomationPermissionsKey>();
        return thenUpdate([automation] { automation.reset(); });
    }
    // Accessibility is left alone: the desktop setting is not ours to undo.
    Effect operator()(const ResetAllPermissions&) const {
        const auto folder = Reducer::dependency<ShortcutsFolderAccessKey>();
        const auto automation = Reducer::dependency<AutomationPermissionsKey>();
        // Both resets share one effect, so a single load follows when both are done.
        return thenUpdate([folder, automation] {
            folder.resetFolderAccess();
            automation.reset();
        });
    }
    // A check already running goes on; none is started twice over.
    Effect operator()(const StartPeriodicPermissionCheck&) const { return periodicCheck(); }
    Effect operator()(const StopPeriodicPermissionCheck&) const {
        return Effect::cancel(CancelID::permissionCheck);
    }
};

// Looked up by the action's index in the variant, so the names must stand in the order of Action's
// alternatives.
const char* const actionNames[] = {
    "folderAccessResponse",
    "permissionStatesLoaded",
    "onAppear",
    "onDisappear",
    "requestFolderAccess",
    "requestAutomationPermissions",
    "requestAccessibilityPermissions",
    "automationPermissionsResponse",
    "dismissFolderError",
    "updatePermissionStates",
    "updateAutomationRequirement",
    "resetFolderAccess",
    "resetAutomationPermissions",
    "resetAllPermissions",
    "startPeriodicPermissionCheck",
    "stopPeriodicPermissionCheck",
};
// Catches a missing or surplus name, but not two names in the wrong order.
static_assert(std::size(actionNames) == std::variant_size_v<Action>);

} // namespace

bool State::allRequiredPermissionsGranted() const {
    // Automation counts only when needed. With folder and accessibility granted and automation
    // denied, the result is true while needsAutomationPermissions is false, and false otherwise. A
    // permission still unknown counts as not granted.
    return folderAccess.isGranted() && (!needsAutomationPermissions || automationPermissions.isGranted()) &&
           accessibilityPermissions.isGranted();
}

Effect reduce(State& state, const Action& action) {
    return std::visit(Reduction{state}, action);
}

std::ostream& operator<<(std::ostream& out, const State& state) {
    return out << "{folder: " << state.folderAccess << ", automation: " << state.automationPermissions
               << ", accessibility: " << state.accessibilityPermissions
               << ", requesting: " << state.isRequestingPermission << ", folderError: \""
               << state.folderError.value_or(QStringLiteral("<none>")).toStdString()
               << "\", needsAutomation: " << state.needsAutomationPermissions << "}";
}

std::ostream& operator<<(std::ostream& out, const Action& action) {
    return out << actionNames[action.index()];
}

} // namespace SetupFeature
