/*
 * Checks the setup page's permission logic. Three tests look at plain values: a fresh state, the
 * completion rule and the mapping from service statuses. The others run the reducer in a test
 * store: they send an action, name the actions that come back in order, and write in a lambda how
 * the state should have changed. One FakeServices object is shared between the test and the
 * dependencies built by over(), so a status changed midway is what the next load reads, and its
 * call list shows the order in which services were used.
 */
#include <memory>

#include <QStringList>

#include <gtest/gtest.h>

#include "Concurrency/Testing/TestClockScope.h"
#include "Reducer/Testing/TestStore.h"
#include "UI/MainWindow/HomeTab/SetupDependencies.h"
#include "UI/MainWindow/HomeTab/SetupFeature.h"

using Concurrency::TestClockScope;
using Reducer::TestStore;
using namespace SetupFeature;

namespace {

// Services that answer what the test says and write down what they were asked, in order.
struct FakeServices {
    // Left untouched, these defaults load as folder not requested, automation not requested and
    // accessibility denied, which is why several tests expect just those three changes.
    SecurityScopedFolderBookmarkStatus folder = SecurityScopedFolderBookmarkStatus::none();
    AutomationPermissionStatus automation = AutomationPermissionStatus::notPrompted;
    ShortcutsInspectorStatus accessibility = ShortcutsInspectorStatus::permissionDenied();
    FolderAccessRequestResult folderRequest = FolderAccessRequestResult::success(true);
    bool useAppleScriptRunner = true;
    QStringList calls;
};

// Each closure holds its own share of the fake, so the fake lives as long as the store's
// dependencies do. Reading a status leaves no entry in calls; requests, resets and the
// accessibility check do.
std::function<void(Reducer::DependencyValues&)> over(const std::shared_ptr<FakeServices>& services) {
    return [services](Reducer::DependencyValues& values) {
        values.set<ShortcutsFolderAccessKey>({[services] { return services->folder; },
                                              [services]() -> Concurrency::Task<FolderAccessRequestResult> {
                                                  services->calls << QStringLiteral("folder.request");
                                                  // The answer does not touch the folder status. A
                                                  // test that wants a granted folder after a request
                                                  // has to set that status itself.
                                                  co_return services->folderRequest;
                                              },
                                              [services] {
                                                  services->calls << QStringLiteral("folder.reset");
                                                  // The status changes along with the log entry, so a
                                                  // load that follows the reset reads the folder as
                                                  // not requested.
                                                  services->folder =
                                                      SecurityScopedFolderBookmarkStatus::none();
                                              }});
        // The request is only logged and answers nothing, so after a reset and a request the
        // status stays at notPrompted.
        values.set<AutomationPermissionsKey>(
            {[services] { return services->automation; },
             [services] { services->calls << QStringLiteral("automation.request"); },
             [services] {
                 services->calls << QStringLiteral("automation.reset");
                 services->automation = AutomationPermissionStatus::notPrompted;
             }});
        values.set<AccessibilityPermissionsKey>(
            {[services] { return services->accessibility; },
             [services]() -> Concurrency::Task<void> {
                 services->calls << QStringLiteral("accessibility.check");
                 co_return;
             },
             [services] { services->calls << QStringLiteral("accessibility.request"); }});
        values.set<UserDefaultsClientKey>({[services] { return services->useAppleScriptRunner; }});
    };
}

// Copies the statuses at the moment of the call. A test must change the fake before calling this,
// or the expected action carries the old values.
PermissionStatesLoaded loadedFrom(const FakeServices& services) {
    return {services.folder, services.automation, services.accessibility};
}

} // namespace

TEST(SetupFeature, AFreshStateIsIncompleteEvenBeforeAnythingIsKnown) {
    const State state;
    EXPECT_EQ(state.folderAccess, PermissionState::unknown());
    // The consent counts as needed until the runner setting has been read, so the default is the
    // stricter one.
    EXPECT_TRUE(state.needsAutomationPermissions);
    EXPECT_FALSE(state.allRequiredPermissionsGranted());
}

// The folder is granted in every row, so the result depends on the other two permissions. A denied
// automation consent blocks completion in the second row, where it is needed, and is ignored in
// the third. The fourth row shows that an accessibility error blocks completion even without that
// need.
TEST(SetupFeature, CompletionNeedsTheConsentOnlyWhileTheAppleScriptRunnerIsChosen) {
    struct Case {
        bool needsAutomation;
        PermissionState automation;
        PermissionState accessibility;
        bool complete;
    };
    const Case cases[] = {
        {true, PermissionState::granted(), PermissionState::granted(), true},
        {true, PermissionState::denied(), PermissionState::granted(), false},
        {false, PermissionState::denied(), PermissionState::granted(), true},
        {false, PermissionState::granted(), PermissionState::error(QStringLiteral("x")), false},
    };
    for (const Case& c : cases) {
        State state;
        state.folderAccess = PermissionState::granted();
        state.needsAutomationPermissions = c.needsAutomation;
        state.automationPermissions = c.automation;
        state.accessibilityPermissions = c.accessibility;
        // The rows share this one assertion, so the streamed values tell which of them failed.
        EXPECT_EQ(state.allRequiredPermissionsGranted(), c.complete)
            << c.needsAutomation << " " << c.automation;
    }
}

TEST(SetupFeature, EachServiceStatusBecomesOnePermissionState) {
    // The status carries a converted Error, while the state keeps text: the expected value is the
    // localized description of the same error code.
    const Error wrongFolder = toError(SecurityScopedFolderBookmarkError::wrongFolder);
    EXPECT_EQ(PermissionState::from(SecurityScopedFolderBookmarkStatus::none()),
              PermissionState::notRequested());
    EXPECT_EQ(PermissionState::from(SecurityScopedFolderBookmarkStatus::granted()),
              PermissionState::granted());
    EXPECT_EQ(PermissionState::from(SecurityScopedFolderBookmarkStatus::error(wrongFolder)),
              PermissionState::error(localizedDescription(SecurityScopedFolderBookmarkError::wrongFolder)));

    // Four automation statuses fall into three states, as closed and denied both become denied.
    EXPECT_EQ(PermissionState::from(AutomationPermissionStatus::closed), PermissionState::denied());
    EXPECT_EQ(PermissionState::from(AutomationPermissionStatus::granted), PermissionState::granted());
    EXPECT_EQ(PermissionState::from(AutomationPermissionStatus::notPrompted),
              PermissionState::notRequested());
    EXPECT_EQ(PermissionState::from(AutomationPermissionStatus::denied), PermissionState::denied());

    // Whether the inspector is idle or monitoring makes no difference: both mean that the
    // permission is there.
    EXPECT_EQ(PermissionState::from(ShortcutsInspectorStatus::idle()), PermissionState::granted());
    EXPECT_EQ(PermissionState::from(ShortcutsInspectorStatus::monitoring()), PermissionState::granted());
    EXPECT_EQ(PermissionState::from(ShortcutsInspectorStatus::permissionDenied()), PermissionState::denied());
    // The tracking's own message is not the user's business.
    EXPECT_EQ(PermissionState::from(ShortcutsInspectorStatus::error(QStringLiteral("AX -25204"))),
              PermissionState::error(QStringLiteral("Accessibility error occurred")));
}

TEST(SetupFeature, AppearingLoadsInOrderThenEverySecondUntilThePageGoes) {
    // Declared before the store and therefore destroyed after it, so the store never outlives the
    // clock scope.
    TestClockScope clock;
    auto services = std::make_shared<FakeServices>();
    // Differs from the state's default of true, so that reading the setting on appearance shows as
    // a change.
    services->useAppleScriptRunner = false;
    TestStore<State, Action> store({}, reduce, over(services));

    store.send(OnAppear{});
    store.receive(UpdateAutomationRequirement{},
                  [](State& state) { state.needsAutomationPermissions = false; });
    store.receive(UpdatePermissionStates{});
    store.receive(StartPeriodicPermissionCheck{});
    // The first load is answered only after the periodic check was started. It fills in the
    // automation status although this runner does not need the consent: the requirement affects
    // completion, not what is loaded.
    store.receive(loadedFrom(*services), [](State& state) {
        state.folderAccess = PermissionState::notRequested();
        state.automationPermissions = PermissionState::notRequested();
        state.accessibilityPermissions = PermissionState::denied();
    });
    EXPECT_EQ(services->calls, QStringList{QStringLiteral("accessibility.check")});

    // Nothing before the first second.
    clock->advance(0.99);
    EXPECT_EQ(store.receivedCount(), 0);
    // The two steps add up to 1.00 s, which brings the first tick; the next one comes at 2 s.
    clock->advance(0.01);
    store.receive(UpdatePermissionStates{});
    // Granted elsewhere: the next tick shows it.
    services->folder = SecurityScopedFolderBookmarkStatus::granted();
    // The folder was changed after the tick's action had been received, so this holds only if the
    // statuses are read when that action is handled and not when the timer fires.
    store.receive(loadedFrom(*services),
                  [](State& state) { state.folderAccess = PermissionState::granted(); });
    clock->advance(1);
    store.receive(UpdatePermissionStates{});
    // Without a lambda no change is expected: a tick that finds the same statuses leaves the state
    // as it was.
    store.receive(loadedFrom(*services));

    store.send(OnDisappear{});
    store.receive(StopPeriodicPermissionCheck{});
    // Five seconds would have brought several more ticks, so an empty queue shows that the timer
    // has ended.
    clock->advance(5);
    EXPECT_EQ(store.receivedCount(), 0);
}

TEST(SetupFeature, ACancelledFolderDialogReportsWhyAndLeavesTheFolderStateAlone) {
    TestClockScope clock;
    auto services = std::make_shared<FakeServices>();
    services->folderRequest =
        FolderAccessRequestResult::failure(SecurityScopedFolderBookmarkError::userCancelledPermissionsDialog);
    State initial;
    initial.folderAccess = PermissionState::notRequested();
    // Set beforehand so that the next request can be seen to clear it, before its own outcome is
    // known.
    initial.folderError = QStringLiteral("an earlier failure");
    TestStore<State, Action> store(initial, reduce, over(services));

    store.send(RequestFolderAccess{}, [](State& state) {
        state.isRequestingPermission = true;
        state.folderError.reset();
    });
    store.receive(FolderAccessResponse{services->folderRequest}, [](State& state) {
        state.isRequestingPermission = false;
        state.folderError = QStringLiteral("Folder access was not granted.");
    });
    // The statuses are loaded again after a failed request too.
    store.receive(UpdatePermissionStates{});
    // The folder is absent here because the fake still answers none, which maps to the
    // notRequested it started with.
    store.receive(loadedFrom(*services), [](State& state) {
        state.automationPermissions = PermissionState::notRequested();
        state.accessibilityPermissions = PermissionState::denied();
    });
    EXPECT_EQ(store.state().folderAccess, PermissionState::notRequested());

    store.send(DismissFolderError{}, [](State& state) { state.folderError.reset(); });
}

TEST(SetupFeature, TheRunnerSettingCountsOnlyFromTheNextAppearance) {
    TestClockScope clock;
    auto services = std::make_shared<FakeServices>();
    services->useAppleScriptRunner = false;
    State initial;
    initial.needsAutomationPermissions = false;
    TestStore<State, Action> store(initial, reduce, over(services));

    // Switched while the state still says that no consent is needed. A permission load must not
    // pick this up; only UpdateAutomationRequirement does, below.
    services->useAppleScriptRunner = true;
    store.send(UpdatePermissionStates{});
    store.receive(loadedFrom(*services), [](State& state) {
        state.folderAccess = PermissionState::notRequested();
        state.automationPermissions = PermissionState::notRequested();
        state.accessibilityPermissions = PermissionState::denied();
    });
    EXPECT_FALSE(store.state().needsAutomationPermissions);

    store.send(UpdateAutomationRequirement{}, [](State& state) { state.needsAutomationPermissions = true; });
}

TEST(SetupFeature, ResettingEverythingForgetsTheFolderAndTheConsentButNotAccessibility) {
    TestClockScope clock;
    auto services = std::make_shared<FakeServices>();
    services->folder = SecurityScopedFolderBookmarkStatus::granted();
    services->automation = AutomationPermissionStatus::granted;
    services->accessibility = ShortcutsInspectorStatus::monitoring();
    State initial;
    initial.folderAccess = PermissionState::granted();
    initial.automationPermissions = PermissionState::granted();
    initial.accessibilityPermissions = PermissionState::granted();
    TestStore<State, Action> store(initial, reduce, over(services));

    // The reset itself changes nothing in the state. The new values arrive with the load that
    // follows, so the page shows what the services report.
    store.send(ResetAllPermissions{});
    store.receive(UpdatePermissionStates{});
    // Accessibility is left out because the fake still reports monitoring, which counts as
    // granted.
    store.receive(loadedFrom(*services), [](State& state) {
        state.folderAccess = PermissionState::notRequested();
        state.automationPermissions = PermissionState::notRequested();
    });
    // Both resets come before the check that belongs to the load; the other way round, the load
    // could report the old grants. The list stands in parentheses because the macro would
    // otherwise split it at its commas.
    EXPECT_EQ(services->calls,
              (QStringList{QStringLiteral("folder.reset"), QStringLiteral("automation.reset"),
                           QStringLiteral("accessibility.check")}));
}

TEST(SetupFeature, TheConsentIsForgottenBeforeItIsAskedSoTheQuestionComesAgain) {
    TestClockScope clock;
    auto services = std::make_shared<FakeServices>();
    // Starts from a refusal, so the notRequested loaded below can only come from the reset.
    services->automation = AutomationPermissionStatus::denied;
    TestStore<State, Action> store({}, reduce, over(services));

    store.send(RequestAutomationPermissions{}, [](State& state) { state.isRequestingPermission = true; });
    store.receive(AutomationPermissionsResponse{},
                  [](State& state) { state.isRequestingPermission = false; });
    store.receive(UpdatePermissionStates{});
    store.receive(loadedFrom(*services), [](State& state) {
        state.folderAccess = PermissionState::notRequested();
        state.automationPermissions = PermissionState::notRequested();
        state.accessibilityPermissions = PermissionState::denied();
    });
    // Only the first two calls matter here, as the load adds its accessibility check after them.
    EXPECT_EQ(services->calls.mid(0, 2),
              (QStringList{QStringLiteral("automation.reset"), QStringLiteral("automation.request")}));
}

TEST(SetupFeature, AnAccessibilityRequestWaitsUntilAccessibilityIsGranted) {
    TestClockScope clock;
    auto services = std::make_shared<FakeServices>();
    TestStore<State, Action> store({}, reduce, over(services));

    store.send(RequestAccessibilityPermissions{}, [](State& state) { state.isRequestingPermission = true; });
    // No response action comes first, unlike with the folder and automation requests. The request
    // goes straight to a load, and the flag stays set while that load says denied.
    store.receive(UpdatePermissionStates{});
    store.receive(loadedFrom(*services), [](State& state) {
        state.folderAccess = PermissionState::notRequested();
        state.automationPermissions = PermissionState::notRequested();
        state.accessibilityPermissions = PermissionState::denied();
    });
    EXPECT_TRUE(store.state().isRequestingPermission);

    services->accessibility = ShortcutsInspectorStatus::idle();
    // Sent by hand in place of a periodic tick, since the page never appeared in this test. The
    // load that finds the grant also ends the request.
    store.send(UpdatePermissionStates{});
    store.receive(loadedFrom(*services), [](State& state) {
        state.accessibilityPermissions = PermissionState::granted();
        state.isRequestingPermission = false;
    });
    EXPECT_EQ(services->calls.first(), QStringLiteral("accessibility.request"));
}
