#include <QQuickWindow>

#include <gtest/gtest.h>

#include "ApplicationMonitoring/WorkspaceNotificationManager.h"
#include "Concurrency/Testing/TestClockScope.h"
#include "Platform/Accessibility/AXNames.h"
#include "Platform/Accessibility/Testing/FakeAccessibility.h"
#include "Platform/System/Gui/FakeScreens.h"
#include "Platform/UnifiedLog/LogCapture.h"
#include "Platform/Workspace/FakeWorkspace.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/FloatingPanelController.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/PanelGeometry.h"
#include "ShortcutsEditorUI/Inspector/ShortcutsInspectorState.h"

using namespace Platform;
using Concurrency::Task;
using Platform::System::FakeScreens;

namespace {

// The inspector state over a fake desktop: a workspace with the Shortcuts app and another app, the
// Accessibility view of the Shortcuts editor's focused window, and one 1440 × 900 screen.
class InspectorStateTest : public ::testing::Test {
protected:
    InspectorStateTest() {
        accessibility->addApplication(shortcuts.processIdentifier);
        accessibility->setAttribute(accessibility->createApplication(shortcuts.processIdentifier),
                                    AXAttribute::focusedWindow, window);
        accessibility->setAttribute(window, AXAttribute::title, QStringLiteral("Morning Routine"));
        accessibility->setAttribute(window, AXAttribute::identifier, QStringLiteral("5D1E-42"));
        accessibility->setAttribute(window, AXAttribute::position, QPointF(100, 100));
        accessibility->setAttribute(window, AXAttribute::size, QSizeF(800, 600));
        setEditorWindow(true);
        accessibility->setTrusted(true);
    }
    ~InspectorStateTest() override {
        state.reset();
        clock->runUntilIdle();
    }

    void make() {
        state = std::make_unique<ShortcutsInspectorState>(ShortcutsInspectorState::Dependencies{
            manager, workspace, accessibility, screens, [this] { ++statusReports; },
            [this](EditorPanel::Host host) -> std::unique_ptr<EditorPanel> {
                return std::make_unique<FloatingPanelController>(FloatingPanelController::Dependencies{
                    screens, host.position, host.setPosition, host.editorWindow, {}, host.keyboardTaken});
            }});
        clock->runUntilIdle();
    }
    void setEditorWindow(bool editor) {
        if (editor) {
            accessibility->setAttribute(window, AXAttribute::fullScreenButton,
                                        accessibility->addElement(shortcuts.processIdentifier));
        } else {
            accessibility->removeAttribute(window, AXAttribute::fullScreenButton);
        }
    }
    // The editor tells of a change of its focused window.
    void notify() {
        accessibility->post(accessibility->createApplication(shortcuts.processIdentifier),
                            AXNotification::focusedWindowChanged);
        clock->runUntilIdle();
    }
    bool panelVisible() const {
        const FloatingPanelController* controller = existingPanelController();
        return controller && controller->panel()->isVisible();
    }
    // The panel the application's maker makes, once the state has made it.
    FloatingPanelController* existingPanelController() const {
        return dynamic_cast<FloatingPanelController*>(state->existingPanel());
    }
    int liveWindowInfoTasks() const {
        int live = 0;
        for (const Task<void>& task : state->windowInfoTasks()) {
            live += task.isFinished() ? 0 : 1;
        }
        return live;
    }

    // Declared first: the clock outlives everything that runs on it.
    Concurrency::TestClockScope clock;
    UnifiedLog::LogCapture log;
    std::shared_ptr<FakeWorkspace> workspace = std::make_shared<FakeWorkspace>();
    std::shared_ptr<WorkspaceNotificationManager> manager =
        std::make_shared<WorkspaceNotificationManager>(workspace);
    std::shared_ptr<FakeAccessibility> accessibility = std::make_shared<FakeAccessibility>();
    std::shared_ptr<FakeScreens> screens =
        std::make_shared<FakeScreens>(QList{FakeScreens::screen({0, 0, 1440, 900})});
    RunningApplication shortcuts =
        FakeWorkspace::application(QStringLiteral("com.apple.shortcuts"), QStringLiteral("Shortcuts"));
    RunningApplication textEditor =
        FakeWorkspace::application(QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor"));
    AXUIElement window = accessibility->addElement(shortcuts.processIdentifier);
    int statusReports = 0;
    std::unique_ptr<ShortcutsInspectorState> state;
};

} // namespace

TEST_F(InspectorStateTest, EditorInFrontAtLaunchIsMonitoredAndTheRegistrationWaitsHalfASecond) {
    workspace->setRunningApplications({shortcuts, textEditor});
    workspace->setFrontmostApplication(shortcuts);
    make();
    EXPECT_TRUE(
        log.contains(QStringLiteral("Shortcuts is already active at startup - beginning monitoring")));
    ASSERT_NE(state->shortcutsAppInspector(), nullptr);
    EXPECT_EQ(state->status(), ShortcutsInspectorStatus::monitoring());
    EXPECT_EQ(statusReports, 1);

    clock->advance(0.45);
    EXPECT_TRUE(accessibility->addNotificationCalls().isEmpty());
    EXPECT_FALSE(panelVisible());
    clock->advance(0.05);
    EXPECT_TRUE(state->shortcutsAppInspector()->isObserving());
    EXPECT_EQ(state->activeShortcutsWindowTitle(), QStringLiteral("Morning Routine"));
    EXPECT_EQ(state->activeShortcutsWindowIdentifier(), QStringLiteral("5D1E-42"));
    ASSERT_TRUE(panelVisible());
    EXPECT_EQ(PanelGeometry::topLeft(existingPanelController()->frame()), QPointF(1136, 852));
}

TEST_F(InspectorStateTest, EditorRunningBehindAtLaunchGetsAnInspectorButIsNotFollowed) {
    workspace->setRunningApplications({textEditor, shortcuts});
    workspace->setFrontmostApplication(textEditor);
    make();
    EXPECT_TRUE(log.contains(QStringLiteral("Shortcuts is running but not active at startup")));
    EXPECT_TRUE(log.contains(QStringLiteral("Creating inspector for launched Shortcuts app")));
    ASSERT_NE(state->shortcutsAppInspector(), nullptr);
    clock->advance(10);
    EXPECT_EQ(state->status(), ShortcutsInspectorStatus::idle());
    EXPECT_TRUE(accessibility->addNotificationCalls().isEmpty());

    // The activation reuses it.
    const auto inspector = state->shortcutsAppInspector();
    workspace->activate(shortcuts);
    clock->advance(0.5);
    EXPECT_EQ(state->shortcutsAppInspector(), inspector);
    EXPECT_EQ(state->status(), ShortcutsInspectorStatus::monitoring());
    EXPECT_TRUE(inspector->isObserving());
}

TEST_F(InspectorStateTest, ActivationWithoutTrustIsDeniedAndMakesNoInspector) {
    accessibility->setTrusted(false);
    make();
    EXPECT_EQ(state->status(), ShortcutsInspectorStatus::permissionDenied());
    workspace->activate(shortcuts);
    clock->advance(1);
    EXPECT_EQ(state->status(), ShortcutsInspectorStatus::permissionDenied());
    EXPECT_EQ(state->shortcutsAppInspector(), nullptr);
    EXPECT_EQ(log.messages("ShortcutsInspectorState"),
              (QStringList{QStringLiteral("Accessibility permissions not granted"),
                           QStringLiteral("Shortcuts activated but accessibility permissions not granted")}));

    // Denied stays denied when the editor goes behind or quits; the next check that finds trust lifts it.
    workspace->deactivate(shortcuts);
    workspace->terminate(shortcuts);
    clock->runUntilIdle();
    EXPECT_EQ(state->status(), ShortcutsInspectorStatus::permissionDenied());
    const int reports = statusReports;
    accessibility->setTrusted(true);
    // The report follows the change in a later turn.
    std::optional<int> reportsAtTheChange;
    const QObject context;
    QObject::connect(state.get(), &ShortcutsInspectorState::statusChanged, &context,
                     [this, &reportsAtTheChange] { reportsAtTheChange = statusReports; });
    const Task<void> check = state->checkAccessibilityPermissions();
    clock->runUntilIdle();
    EXPECT_TRUE(check.isFinished());
    EXPECT_EQ(state->status(), ShortcutsInspectorStatus::idle());
    EXPECT_TRUE(log.contains(QStringLiteral("Accessibility permissions granted")));
    EXPECT_EQ(reportsAtTheChange, reports);
    EXPECT_EQ(statusReports, reports + 1);
}

// The Setup page checks the permission once a second for as long as it shows.
TEST_F(InspectorStateTest, APermissionIsLoggedWhenItChangesNotAtEveryCheck) {
    accessibility->setTrusted(false);
    make();
    const bool trustedAtEachCheck[] = {false, false, false, true, true, true, false, false, true};
    for (const bool trusted : trustedAtEachCheck) {
        accessibility->setTrusted(trusted);
        clock->advance(1);
        state->checkAccessibilityPermissions();
        clock->runUntilIdle();
    }
    EXPECT_EQ(log.messages("ShortcutsInspectorState"),
              (QStringList{QStringLiteral("Accessibility permissions not granted"),
                           QStringLiteral("Accessibility permissions granted"),
                           QStringLiteral("Accessibility permissions not granted"),
                           QStringLiteral("Accessibility permissions granted")}));
    EXPECT_EQ(state->status(), ShortcutsInspectorStatus::idle());
}

// The live read waits on the session bus: a start-up or a check of the Setup page never makes the main
// thread wait for it.
TEST_F(InspectorStateTest, ThePermissionIsReadOffTheMainThreadAndAppliedWhenTheAnswerComes) {
    struct Case {
        const char* name;
        bool trusted;
        ShortcutsInspectorStatus expected;
    };
    const QList<Case> cases{{"trusted", true, ShortcutsInspectorStatus::idle()},
                            {"not trusted", false, ShortcutsInspectorStatus::permissionDenied()}};
    for (const Case& c : cases) {
        accessibility->setTrusted(c.trusted);
        make();
        EXPECT_EQ(state->status(), c.expected) << c.name;
        accessibility->setTrusted(!c.trusted);
        const Task<void> check = state->checkAccessibilityPermissions();
        EXPECT_EQ(state->status(), c.expected) << c.name << ": the answer has not come back yet";
        clock->runUntilIdle();
        EXPECT_TRUE(check.isFinished()) << c.name;
        EXPECT_NE(state->status(), c.expected) << c.name;
        EXPECT_EQ(accessibility->trustReadsOnMainThread(), 0) << c.name;
        state.reset();
        clock->runUntilIdle();
    }
}

TEST_F(InspectorStateTest, RecordsShowAndHideThePanelAndDeactivationKeepsTitleAndIdentifier) {
    make();
    workspace->activate(shortcuts);
    clock->advance(0.5);
    ASSERT_TRUE(panelVisible());

    setEditorWindow(false);
    notify();
    EXPECT_FALSE(panelVisible());
    ASSERT_NE(existingPanelController(), nullptr);
    setEditorWindow(true);
    notify();
    EXPECT_TRUE(panelVisible());

    const auto inspector = state->shortcutsAppInspector();
    workspace->activate(textEditor);
    workspace->deactivate(shortcuts);
    clock->runUntilIdle();
    EXPECT_FALSE(panelVisible());
    EXPECT_EQ(state->status(), ShortcutsInspectorStatus::idle());
    EXPECT_EQ(state->activeShortcutsWindowTitle(), QStringLiteral("Morning Routine"));
    EXPECT_EQ(state->activeShortcutsWindowIdentifier(), QStringLiteral("5D1E-42"));
    EXPECT_EQ(state->shortcutsAppInspector(), inspector);
    EXPECT_FALSE(inspector->isObserving());
    EXPECT_EQ(liveWindowInfoTasks(), 0);

    // Back in front: the same inspector with a fresh stream.
    accessibility->setAttribute(window, AXAttribute::title, QStringLiteral("Evening Routine"));
    workspace->activate(shortcuts);
    clock->advance(0.5);
    EXPECT_EQ(state->shortcutsAppInspector(), inspector);
    EXPECT_EQ(state->activeShortcutsWindowTitle(), QStringLiteral("Evening Routine"));
    EXPECT_TRUE(panelVisible());
}

TEST_F(InspectorStateTest, TerminationClearsTitleAndIdentifierAndReleasesTheInspector) {
    make();
    workspace->activate(shortcuts);
    clock->advance(0.5);
    const std::weak_ptr<ShortcutsAppInspector> inspector = state->shortcutsAppInspector();
    ASSERT_FALSE(inspector.expired());
    workspace->terminate(shortcuts);
    clock->runUntilIdle();
    EXPECT_TRUE(log.contains(QStringLiteral("Cleaning up shortcuts inspector on app termination")));
    EXPECT_EQ(state->activeShortcutsWindowTitle(), QString());
    EXPECT_EQ(state->activeShortcutsWindowIdentifier(), std::nullopt);
    EXPECT_EQ(state->status(), ShortcutsInspectorStatus::idle());
    EXPECT_EQ(state->shortcutsAppInspector(), nullptr);
    EXPECT_TRUE(inspector.expired());
    EXPECT_FALSE(panelVisible());

    workspace->launch(shortcuts);
    clock->runUntilIdle();
    EXPECT_NE(state->shortcutsAppInspector(), nullptr);
}

TEST_F(InspectorStateTest, TwoActivationsInARowLeaveOneTaskReceivingRecords) {
    make();
    workspace->activate(shortcuts);
    workspace->activate(shortcuts);
    clock->advance(0.5);
    EXPECT_EQ(liveWindowInfoTasks(), 1);
    accessibility->setAttribute(window, AXAttribute::title, QStringLiteral("Evening Routine"));
    notify();
    EXPECT_EQ(state->activeShortcutsWindowTitle(), QStringLiteral("Evening Routine"));
    EXPECT_EQ(liveWindowInfoTasks(), 1);
}

TEST_F(InspectorStateTest, ChangesInOneTurnGiveOneSnapshot) {
    make();
    QList<InspectorSnapshot> snapshots;
    auto stream = state->stateChanges();
    const Task<void> consumer = Concurrency::startTask([&snapshots, stream]() -> Task<void> {
        while (auto snapshot = co_await stream.next()) {
            snapshots.append(*snapshot);
        }
    });
    clock->runUntilIdle();
    ASSERT_EQ(snapshots.size(), 1);
    EXPECT_EQ(snapshots.first(),
              (InspectorSnapshot{ShortcutsInspectorStatus::idle(), std::nullopt, QString()}));

    // The first record sets title and identifier together; the status changed a turn before.
    workspace->activate(shortcuts);
    clock->runUntilIdle();
    ASSERT_EQ(snapshots.size(), 2);
    EXPECT_EQ(snapshots.last().status, ShortcutsInspectorStatus::monitoring());
    clock->advance(0.5);
    ASSERT_EQ(snapshots.size(), 3);
    EXPECT_EQ(snapshots.last(),
              (InspectorSnapshot{ShortcutsInspectorStatus::monitoring(), QStringLiteral("5D1E-42"),
                                 QStringLiteral("Morning Routine")}));
    // An unchanged record changes nothing.
    notify();
    EXPECT_EQ(snapshots.size(), 3);
    // Termination changes all three at once.
    workspace->terminate(shortcuts);
    clock->runUntilIdle();
    ASSERT_EQ(snapshots.size(), 4);
    EXPECT_EQ(snapshots.last(),
              (InspectorSnapshot{ShortcutsInspectorStatus::idle(), std::nullopt, QString()}));
}

TEST_F(InspectorStateTest, RequestWithTrustStartsMonitoringTheEditorInFront) {
    accessibility->setTrusted(false);
    make();
    workspace->setRunningApplications({shortcuts});
    workspace->setFrontmostApplication(shortcuts);
    state->requestAccessibilityPermissions();
    EXPECT_EQ(state->status(), ShortcutsInspectorStatus::permissionDenied());
    EXPECT_TRUE(log.contains(QStringLiteral("Accessibility permissions denied")));
    EXPECT_EQ(accessibility->promptCount(), 1);

    accessibility->setTrusted(true);
    state->requestAccessibilityPermissions();
    EXPECT_TRUE(log.contains(QStringLiteral("Accessibility permissions granted via request")));
    EXPECT_TRUE(log.contains(QStringLiteral("Starting monitoring for currently active Shortcuts app")));
    EXPECT_EQ(state->status(), ShortcutsInspectorStatus::monitoring());
    clock->advance(0.5);
    EXPECT_TRUE(panelVisible());
    // The inspector made for the run is kept, so the editor going behind stops it.
    ASSERT_NE(state->shortcutsAppInspector(), nullptr);
    workspace->deactivate(shortcuts);
    clock->runUntilIdle();
    EXPECT_FALSE(state->shortcutsAppInspector()->isObserving());
}

TEST_F(InspectorStateTest, ShortcutsEventsNeverHoldBackTheAppInFront) {
    make();
    workspace->activate(shortcuts);
    workspace->activate(textEditor);
    clock->runUntilIdle();
    EXPECT_EQ(manager->currentActiveApp().bundleID, QStringLiteral("org.gnome.texteditor"));
    EXPECT_TRUE(manager->shortcutsUpdatesStream().hasConsumer());
}

TEST_F(InspectorStateTest, PanelPositionDefaultsToTheMainScreensCorner) {
    make();
    EXPECT_EQ(state->floatingPanelPosition(), QPointF(1136, 852));
    screens->setScreens({}, std::nullopt);
    EXPECT_EQ(state->floatingPanelPosition(), QPointF(24, 48));
    state->setFloatingPanelPosition({300, 400});
    EXPECT_EQ(state->floatingPanelPosition(), QPointF(300, 400));
}

TEST(ShortcutsInspectorStatus, TextForm) {
    EXPECT_EQ(ShortcutsInspectorStatus::idle().description(), QStringLiteral("idle"));
    EXPECT_EQ(ShortcutsInspectorStatus::monitoring().description(), QStringLiteral("monitoring"));
    EXPECT_EQ(ShortcutsInspectorStatus::permissionDenied().description(), QStringLiteral("permissionDenied"));
    EXPECT_EQ(ShortcutsInspectorStatus::error(QStringLiteral("Bus gone")).description(),
              QStringLiteral("error(\"Bus gone\")"));
    EXPECT_NE(ShortcutsInspectorStatus::error(QStringLiteral("a")),
              ShortcutsInspectorStatus::error(QStringLiteral("b")));
}

// Another program with the Shortcuts app's identity: a second editor process, with a window of its own.
TEST_F(InspectorStateTest, TheEditorProcessInFrontIsFollowedAndTheOtherQuittingLeavesItsPanel) {
    const RunningApplication second =
        FakeWorkspace::application(QStringLiteral("com.apple.shortcuts"), QStringLiteral("Shortcuts"));
    const AXUIElement secondWindow = accessibility->addElement(second.processIdentifier);
    accessibility->addApplication(second.processIdentifier);
    accessibility->setAttribute(accessibility->createApplication(second.processIdentifier),
                                AXAttribute::focusedWindow, secondWindow);
    accessibility->setAttribute(secondWindow, AXAttribute::title, QStringLiteral("Evening Routine"));
    accessibility->setAttribute(secondWindow, AXAttribute::identifier, QStringLiteral("9C2B-17"));
    accessibility->setAttribute(secondWindow, AXAttribute::fullScreenButton,
                                accessibility->addElement(second.processIdentifier));
    make();

    workspace->activate(shortcuts);
    clock->advance(0.5);
    ASSERT_TRUE(panelVisible());
    EXPECT_EQ(state->activeShortcutsWindowTitle(), QStringLiteral("Morning Routine"));

    // Straight from one editor to the other, as the workspace tells it.
    workspace->deactivate(shortcuts);
    workspace->activate(second);
    clock->advance(0.5);
    ASSERT_NE(state->shortcutsAppInspector(), nullptr);
    EXPECT_EQ(state->shortcutsAppInspector()->app().processIdentifier, second.processIdentifier);
    EXPECT_EQ(state->activeShortcutsWindowTitle(), QStringLiteral("Evening Routine"));
    EXPECT_EQ(state->activeShortcutsWindowIdentifier(), QStringLiteral("9C2B-17"));
    EXPECT_TRUE(panelVisible());
    EXPECT_EQ(liveWindowInfoTasks(), 1);

    // Back to the first, which then quits: the second comes to the front before the first is gone.
    workspace->deactivate(second);
    workspace->activate(shortcuts);
    clock->advance(0.5);
    EXPECT_EQ(state->activeShortcutsWindowTitle(), QStringLiteral("Morning Routine"));
    workspace->deactivate(shortcuts);
    workspace->activate(second);
    workspace->terminate(shortcuts);
    clock->advance(0.5);
    EXPECT_EQ(state->status(), ShortcutsInspectorStatus::monitoring());
    EXPECT_EQ(state->activeShortcutsWindowTitle(), QStringLiteral("Evening Routine"));
    EXPECT_TRUE(panelVisible());

    // An editor in the background quitting leaves the one in front alone; the one in front quitting ends it.
    const RunningApplication third =
        FakeWorkspace::application(QStringLiteral("com.apple.shortcuts"), QStringLiteral("Shortcuts"));
    workspace->launch(third);
    workspace->terminate(third);
    clock->runUntilIdle();
    EXPECT_TRUE(panelVisible());
    EXPECT_EQ(state->activeShortcutsWindowIdentifier(), QStringLiteral("9C2B-17"));
    workspace->terminate(second);
    clock->runUntilIdle();
    EXPECT_FALSE(panelVisible());
    EXPECT_EQ(state->shortcutsAppInspector(), nullptr);
    EXPECT_EQ(state->activeShortcutsWindowIdentifier(), std::nullopt);
}

// Before a write the panel asks which workflow the editor shows: read afresh, and published, so the panel
// follows an identifier that changed without any event.
TEST_F(InspectorStateTest, ARereadAnswersTheWorkflowShownNowAndPublishesIt) {
    make();
    const auto answer = [&] {
        const Task<std::optional<QString>> reread = state->rereadActiveWorkflowIdentifier();
        clock->runUntilIdle();
        EXPECT_TRUE(reread.isFinished());
        return reread.isFinished() ? reread.value() : std::nullopt;
    };
    // Not following an editor: no workflow.
    EXPECT_EQ(answer(), std::nullopt);

    workspace->activate(shortcuts);
    clock->advance(0.5);
    ASSERT_EQ(state->activeShortcutsWindowIdentifier(), QStringLiteral("5D1E-42"));
    accessibility->setAttribute(window, AXAttribute::identifier, QStringLiteral("9C2B-17"));
    EXPECT_EQ(answer(), QStringLiteral("9C2B-17"));
    EXPECT_EQ(state->activeShortcutsWindowIdentifier(), QStringLiteral("9C2B-17"));

    // A window in front that is no editor window shows no workflow.
    setEditorWindow(false);
    EXPECT_EQ(answer(), std::nullopt);
    EXPECT_FALSE(panelVisible());
}

// The editor renames its window first and changes the identifier 300 ms later: a write asked for in
// between waits until the identity has settled, and learns the new workflow.
TEST_F(InspectorStateTest, ARereadRightAfterATitleChangeWaitsForTheIdentifierThatFollows) {
    make();
    workspace->activate(shortcuts);
    clock->advance(0.5);
    accessibility->setAttribute(window, AXAttribute::title, QStringLiteral("Evening Routine"));
    notify();
    EXPECT_EQ(state->activeShortcutsWindowTitle(), QStringLiteral("Evening Routine"));
    EXPECT_EQ(state->activeShortcutsWindowIdentifier(), QStringLiteral("5D1E-42"));

    const Task<std::optional<QString>> reread = state->rereadActiveWorkflowIdentifier();
    clock->advance(0.3);
    accessibility->setAttribute(window, AXAttribute::identifier, QStringLiteral("9C2B-17"));
    clock->advance(ShortcutsInspectorState::identitySettleSeconds - 0.3 - 0.01);
    EXPECT_FALSE(reread.isFinished());
    clock->advance(0.01);
    ASSERT_TRUE(reread.isFinished());
    EXPECT_EQ(reread.value(), QStringLiteral("9C2B-17"));
    EXPECT_EQ(state->activeShortcutsWindowIdentifier(), QStringLiteral("9C2B-17"));
}

// Typing in the panel takes the keyboard from the editor, whose application then has no focused window: the
// workflow edited beside the panel stays, the panel stays, and a write confirms that workflow. Once the
// editor's window is read focused again once the panel has given the keyboard back, or another window of the
// editor takes the keyboard, records count as before.
TEST_F(InspectorStateTest, WhileThePanelHoldsTheKeyboardTheEditorStaysTheOneEdited) {
    make();
    workspace->activate(shortcuts);
    clock->advance(0.5);
    ASSERT_TRUE(panelVisible());
    const AXUIElement application = accessibility->createApplication(shortcuts.processIdentifier);
    const auto reread = [&] {
        const Task<std::optional<QString>> answer = state->rereadActiveWorkflowIdentifier();
        clock->runUntilIdle();
        EXPECT_TRUE(answer.isFinished());
        return answer.isFinished() ? answer.value() : std::nullopt;
    };
    const auto editorKept = [&] {
        return panelVisible() && state->activeShortcutsWindowTitle() == QStringLiteral("Morning Routine") &&
               state->activeShortcutsWindowIdentifier() == QStringLiteral("5D1E-42");
    };

    emit existingPanelController()->keyboardTaken();
    accessibility->removeAttribute(application, AXAttribute::focusedWindow);
    notify();
    EXPECT_TRUE(editorKept());
    EXPECT_EQ(reread(), QStringLiteral("5D1E-42"));
    EXPECT_TRUE(editorKept());

    // The keyboard back in the editor's window: a later record without a focused window hides the panel.
    accessibility->setAttribute(application, AXAttribute::focusedWindow, window);
    notify();
    EXPECT_TRUE(editorKept());
    accessibility->removeAttribute(application, AXAttribute::focusedWindow);
    notify();
    EXPECT_FALSE(panelVisible());
    EXPECT_EQ(state->activeShortcutsWindowIdentifier(), std::nullopt);
    EXPECT_EQ(reread(), std::nullopt);

    // A read of the editor's focused window from before the panel took the keyboard, arriving while the panel
    // holds it, does not end the loan: the read that follows, without a focused window, leaves all as it was.
    accessibility->setAttribute(application, AXAttribute::focusedWindow, window);
    notify();
    ASSERT_TRUE(editorKept());
    QQuickWindow* panel = existingPanelController()->panel();
    panel->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    emit existingPanelController()->keyboardTaken();
    notify();
    accessibility->removeAttribute(application, AXAttribute::focusedWindow);
    notify();
    EXPECT_TRUE(editorKept());
    panel->setFlag(Qt::WindowDoesNotAcceptFocus, true);

    // From the panel to a dialog of the editor: the panel goes, as for any window that is no editor window.
    accessibility->setAttribute(application, AXAttribute::focusedWindow, window);
    notify();
    ASSERT_TRUE(editorKept());
    emit existingPanelController()->keyboardTaken();
    setEditorWindow(false);
    notify();
    EXPECT_FALSE(panelVisible());
}
