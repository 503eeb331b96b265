#include <ostream>

#include <gtest/gtest.h>

#include "Concurrency/Testing/TestClockScope.h"
#include "Reducer/Testing/TestStore.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/FloatingPanelFeature.h"

using namespace FloatingPanelFeature;

namespace {

// Stand-ins for the two children that record what reaches them.
struct Tagging {
    // Holds just the identifier it was last told to load. An empty one therefore means created but
    // not loaded yet, and A while the panel already edits B means that the old tag editor was
    // kept.
    struct State {
        QString loadedWorkflowID;
        bool operator==(const State&) const = default;
    };
    struct LoadInitialData {
        QString workflowID;
        bool operator==(const LoadInitialData&) const = default;
    };
    using Action = std::variant<LoadInitialData>;
    static Reducer::Effect<Action> reduce(State& state, const Action& action) {
        // The variant has a single alternative, so std::get cannot throw here.
        state.loadedWorkflowID = std::get<LoadInitialData>(action).workflowID;
        return Reducer::Effect<Action>::none();
    }
    static Action loadInitialData(const QString& workflowID) { return LoadInitialData{workflowID}; }
};

struct Notice {
    struct State {
        bool hasTaggerActions = false;
        QString workflowID;
        // Counts the checks since this notice was made. A fall from 1 to 0 is how a test sees that
        // B got a new notice rather than A's with another identifier.
        int checks = 0;
        bool operator==(const State&) const = default;
    };
    struct CheckForTaggerActions {
        bool operator==(const CheckForTaggerActions&) const = default;
    };
    using Action = std::variant<CheckForTaggerActions>;
    static Reducer::Effect<Action> reduce(State& state, const Action&) {
        ++state.checks;
        return Reducer::Effect<Action>::none();
    }
    // A new notice knows its workflow from the start, while a new tag editor stays empty until its
    // load action arrives.
    static State stateFor(const QString& workflowID) { return {false, workflowID, 0}; }
    static Action checkForTaggerActions() { return CheckForTaggerActions{}; }
};

using Panel = Of<Tagging, Notice>;
using Store = Reducer::TestStore<Panel::State, Panel::Action>;

const QString A = QStringLiteral("4A5E1F1C-A");
const QString B = QStringLiteral("9C2D7E3B-B");
const auto monitoring = ShortcutsInspectorStatus::monitoring();
const auto idle = ShortcutsInspectorStatus::idle();
const auto denied = ShortcutsInspectorStatus::permissionDenied();
const auto failed = ShortcutsInspectorStatus::error(QStringLiteral("Bus gone"));

InspectorStateChanged snapshot(ShortcutsInspectorStatus status, std::optional<QString> id,
                               const char* title) {
    // An empty title becomes an empty string that is not null; Qt compares it equal to the
    // QString() in the expected states.
    return {{std::move(status), std::move(id), QString::fromUtf8(title)}};
}

// The panel editing `id` with both children loaded for it.
Panel::State editing(const QString& id, const char* title, int checks = 1) {
    // One check is the default because both a first set-up and a change of workflow end with a new
    // notice checked once.
    return {monitoring, id, QString::fromUtf8(title), Tagging::State{id}, Notice::State{false, id, checks},
            false};
}

} // namespace

// Found by gtest next to the state type.
namespace FloatingPanelFeature {
// The text leaves out the notice's checks and hasTaggerActions and the panel's observing flag, so
// two states that differ only there print the same.
void PrintTo(const Panel::State& state, std::ostream* os) {
    *os << state.inspectorStatus.description().toStdString()
        << " id=" << state.currentWorkflowID.value_or(QStringLiteral("none")).toStdString() << " title='"
        << state.currentWindowTitle.toStdString() << "' tagging="
        << (state.workflowTagging ? state.workflowTagging->loadedWorkflowID.toStdString() : "absent")
        << " notice="
        << (state.taggerActionNotice ? state.taggerActionNotice->workflowID.toStdString() : "absent");
}
} // namespace FloatingPanelFeature

// Snapshots in, state and emitted actions out: each step is an action sent (a snapshot) or received
// (what the feature emitted), with the whole state expected after it.
TEST(FloatingPanelFeature, SnapshotTable) {
    // `received` tells who starts the step: false when the test sends the action, true when the
    // panel must have emitted it. `after` is a complete state, so a change in a field the case is
    // not about fails the step as well.
    struct Step {
        bool received;
        Panel::Action action;
        Panel::State after;
    };
    const auto send = [](InspectorStateChanged changed, Panel::State after) {
        return Step{false, std::move(changed), std::move(after)};
    };
    const auto receive = [](Panel::Action action, Panel::State after) {
        return Step{true, std::move(action), std::move(after)};
    };
    // Entering the editing of A from the initial state: set, initialise, both children start.
    const auto startA = [&] {
        // The snapshot by itself stores the status, identifier and title; the children are still
        // absent until InitializeWorkflowTagging is received.
        Panel::State set{monitoring, A, QStringLiteral("Morning"), std::nullopt, std::nullopt, false};
        // Both children appear in one step, but the tag editor has no identifier yet and the
        // notice has made no check.
        Panel::State created{
            monitoring, A, QStringLiteral("Morning"), Tagging::State{}, Notice::State{false, A, 0}, false};
        Panel::State loaded = created;
        loaded.workflowTagging->loadedWorkflowID = A;
        // Four steps in the order of their arrival: the snapshot, the set-up, the tag editor's
        // load and the notice's check. Each state differs from the one before it by the effect of
        // its own action.
        return std::vector<Step>{
            send(snapshot(monitoring, A, "Morning"), set), receive(InitializeWorkflowTagging{A}, created),
            receive(Tagging::Action(Tagging::LoadInitialData{A}), loaded),
            receive(Notice::Action(Notice::CheckForTaggerActions{}), editing(A, "Morning"))};
    };
    // Takes the first list by value and extends that copy, so a case can continue the steps of
    // startA() with its own.
    const auto concat = [](std::vector<Step> first, const std::vector<Step>& then) {
        first.insert(first.end(), then.begin(), then.end());
        return first;
    };
    // Where both clean-up cases without an identifier end: status and title stay as the snapshot
    // gave them, and only the children are gone. When there were no children to begin with, this
    // is already the state after the snapshot.
    const Panel::State cleaned{monitoring,   std::nullopt, QStringLiteral("Gallery"),
                               std::nullopt, std::nullopt, false};

    // The children are set up when the status is monitoring and there is an identifier; without
    // either, the panel cleans up. While A is being edited, a snapshot with the same status and
    // identifier emits nothing: "Morning" becoming "Evening" changes the title and leaves the
    // notice at one check.
    const struct {
        const char* name;
        // A removal takes two steps. After the snapshot both children are still there, and
        // receiving CleanupWorkflowTagging drops them. A snapshot with another status may keep its
        // identifier: denied with A still holds A, and when monitoring returns with the same A,
        // the set-up has to run again, starting from an empty tag editor and a notice with no
        // checks.
        std::vector<Step> steps;
    } cases[] = {
        {"monitoring with A initialises both children", startA()},
        {"the same snapshot again does nothing",
         concat(startA(), {send(snapshot(monitoring, A, "Morning"), editing(A, "Morning"))})},
        {"only the title changed",
         concat(startA(), {send(snapshot(monitoring, A, "Evening"), editing(A, "Evening"))})},
        {"B after A keeps the tag editor and replaces the notice",
         concat(
             startA(),
             {send(snapshot(monitoring, B, "Other"), {monitoring, B, QStringLiteral("Other"),
                                                      Tagging::State{A}, Notice::State{false, A, 1}, false}),
              receive(InitializeWorkflowTagging{B}, {monitoring, B, QStringLiteral("Other"),
                                                     Tagging::State{A}, Notice::State{false, B, 0}, false}),
              receive(Tagging::Action(Tagging::LoadInitialData{B}),
                      {monitoring, B, QStringLiteral("Other"), Tagging::State{B}, Notice::State{false, B, 0},
                       false}),
              receive(Notice::Action(Notice::CheckForTaggerActions{}), editing(B, "Other"))})},
        {"no identifier cleans up",
         concat(startA(), {send(snapshot(monitoring, std::nullopt, "Gallery"),
                                {monitoring, std::nullopt, QStringLiteral("Gallery"), Tagging::State{A},
                                 Notice::State{false, A, 1}, false}),
                           receive(CleanupWorkflowTagging{}, cleaned)})},
        {"no identifier cleans up even with no children",
         {send(snapshot(monitoring, std::nullopt, "Gallery"), cleaned),
          receive(CleanupWorkflowTagging{}, cleaned)}},
        {"denied keeps A and cleans up; monitoring with A again initialises",
         concat(concat(startA(),
                       {send(snapshot(denied, A, "Morning"),
                             {denied, A, QStringLiteral("Morning"), Tagging::State{A},
                              Notice::State{false, A, 1}, false}),
                        receive(CleanupWorkflowTagging{},
                                {denied, A, QStringLiteral("Morning"), std::nullopt, std::nullopt, false}),
                        send(snapshot(monitoring, A, "Morning"),
                             {monitoring, A, QStringLiteral("Morning"), std::nullopt, std::nullopt, false}),
                        receive(InitializeWorkflowTagging{A},
                                {monitoring, A, QStringLiteral("Morning"), Tagging::State{},
                                 Notice::State{false, A, 0}, false})}),
                {receive(Tagging::Action(Tagging::LoadInitialData{A}),
                         {monitoring, A, QStringLiteral("Morning"), Tagging::State{A},
                          Notice::State{false, A, 0}, false}),
                 receive(Notice::Action(Notice::CheckForTaggerActions{}), editing(A, "Morning"))})},
        {"an error with A cleans up",
         concat(startA(),
                {send(snapshot(failed, A, "Morning"), {failed, A, QStringLiteral("Morning"),
                                                       Tagging::State{A}, Notice::State{false, A, 1}, false}),
                 receive(CleanupWorkflowTagging{},
                         {failed, A, QStringLiteral("Morning"), std::nullopt, std::nullopt, false})})},
        {"idle with A cleans up; without an identifier no status initialises",
         concat(startA(),
                {send(snapshot(idle, A, "Morning"), {idle, A, QStringLiteral("Morning"), Tagging::State{A},
                                                     Notice::State{false, A, 1}, false}),
                 receive(CleanupWorkflowTagging{},
                         {idle, A, QStringLiteral("Morning"), std::nullopt, std::nullopt, false}),
                 send(snapshot(idle, std::nullopt, ""),
                      {idle, std::nullopt, QString(), std::nullopt, std::nullopt, false}),
                 receive(CleanupWorkflowTagging{},
                         {idle, std::nullopt, QString(), std::nullopt, std::nullopt, false}),
                 send(snapshot(monitoring, std::nullopt, ""),
                      {monitoring, std::nullopt, QString(), std::nullopt, std::nullopt, false}),
                 receive(CleanupWorkflowTagging{},
                         {monitoring, std::nullopt, QString(), std::nullopt, std::nullopt, false})})},
        {"a child's action while it is absent is dropped",
         {send(snapshot(idle, std::nullopt, ""),
               {idle, std::nullopt, QString(), std::nullopt, std::nullopt, false}),
          receive(CleanupWorkflowTagging{},
                  {idle, std::nullopt, QString(), std::nullopt, std::nullopt, false})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made before the store and so destroyed after it, which keeps the test clock in place for
        // as long as the store exists.
        Concurrency::TestClockScope clock;
        // Every case starts from the initial state with its own store, so no case depends on the
        // steps of another.
        Store store({}, Panel::reducer());
        for (const Step& step : c.steps) {
            // Replaces the whole expected state instead of changing single fields. The lambda
            // holds its own copy of the step's state.
            const auto expect = [after = step.after](Panel::State& state) { state = after; };
            if (step.received) {
                store.receive(step.action, expect);
            } else {
                store.send(step.action, expect);
            }
        }
        // By now the case has listed each action it expects to be emitted, so the last step must
        // be the end of the chain.
        store.finish();
    }
}

TEST(FloatingPanelFeature, ChildActionsForAnAbsentChildAreDropped) {
    Concurrency::TestClockScope clock;
    Store store({}, Panel::reducer());
    // The initial state has neither child. Sending without an expectation says that the state must
    // stay as it is, so the action may not create the child it is meant for.
    store.send(Tagging::Action(Tagging::LoadInitialData{A}));
    store.send(Notice::Action(Notice::CheckForTaggerActions{}));
}

TEST(FloatingPanelFeature, ComputedValuesForTheView) {
    Panel::State state;
    // With no window title yet, the view gets a fixed title; the first title that is not empty
    // replaces it.
    EXPECT_EQ(state.displayTitle(), QStringLiteral("Shortcuts"));
    state.currentWindowTitle = QStringLiteral("Morning");
    EXPECT_EQ(state.displayTitle(), QStringLiteral("Morning"));
    state.inspectorStatus = monitoring;
    // Monitoring is not enough without an identifier, and below, an identifier is not enough once
    // the status is an error. Both are needed, the same condition that sets up the children in the
    // table above.
    EXPECT_FALSE(state.isEditingWorkflow());
    state.currentWorkflowID = A;
    EXPECT_TRUE(state.isEditingWorkflow());
    state.inspectorStatus = failed;
    EXPECT_FALSE(state.isEditingWorkflow());
}

// The observation sends the state as read, then each snapshot; appearing again starts nothing more.
TEST(FloatingPanelFeature, ObservationRunsOnceHoweverOftenThePanelAppears) {
    Concurrency::TestClockScope clock;
    // Counts how often the panel asks for the stream, which shows a second observation even when
    // it would change no state.
    int streamsMade = 0;
    // The sending end of the stream, kept outside the client so that the test can play the
    // inspector. It and the counter are declared before the store because the client's closure
    // refers to them.
    std::optional<Concurrency::AsyncStream<InspectorSnapshot>::Continuation> producer;
    ShortcutsInspectorStateClient client = ShortcutsInspectorStateKey::testValue();
    client.status = [] { return monitoring; };
    client.activeShortcutsWindowIdentifier = [] { return std::optional<QString>(A); };
    client.activeShortcutsWindowTitle = [] { return QStringLiteral("Morning"); };
    // Each call makes a new stream and overwrites `producer`, so the yields below reach the stream
    // that was asked for last.
    client.stateChanges = [&] {
        ++streamsMade;
        auto [stream, continuation] = Concurrency::AsyncStream<InspectorSnapshot>::make();
        producer = continuation;
        return stream;
    };
    Store store({}, Panel::reducer(),
                [&](Reducer::DependencyValues& values) { values.set<ShortcutsInspectorStateKey>(client); });
    store.send(StartObservingInspectorState{},
               [](Panel::State& state) { state.isObservingInspectorState = true; });
    // Nothing has been yielded yet: this snapshot comes from the client's three getters. It lets
    // the panel show the current workflow without waiting for the inspector to change.
    store.receive(snapshot(monitoring, A, "Morning"), [](Panel::State& state) {
        state.inspectorStatus = monitoring;
        state.currentWorkflowID = A;
        state.currentWindowTitle = QStringLiteral("Morning");
    });
    // The snapshot that was read takes the same path as one sent by hand in the table: set-up
    // first, then the two child actions.
    store.receive(InitializeWorkflowTagging{A}, [](Panel::State& state) {
        state.workflowTagging = Tagging::State{};
        state.taggerActionNotice = Notice::State{false, A, 0};
    });
    store.receive(Tagging::Action(Tagging::LoadInitialData{A}),
                  [](Panel::State& state) { state.workflowTagging->loadedWorkflowID = A; });
    store.receive(Notice::Action(Notice::CheckForTaggerActions{}),
                  [](Panel::State& state) { state.taggerActionNotice->checks = 1; });
    // The panel appears again: no second observation.
    store.send(StartObservingInspectorState{});
    // Checked after the second start, whose missing expectation also says that the state did not
    // change.
    EXPECT_EQ(streamsMade, 1);

    // The live stream's first snapshot repeats the state: nothing happens.
    producer->yield({monitoring, A, QStringLiteral("Morning")});
    // Still received as an action, but with no expectation and no set-up after it: the status and
    // identifier are the ones already held, so the children are not loaded again.
    store.receive(snapshot(monitoring, A, "Morning"));
    producer->yield({idle, A, QStringLiteral("Morning")});
    // Just the status changes in this step. The identifier stays A, and the children wait for the
    // clean-up action that follows.
    store.receive(snapshot(idle, A, "Morning"), [](Panel::State& state) { state.inspectorStatus = idle; });
    // Removes the children and leaves isObservingInspectorState true: cleaning up after a workflow
    // does not stop the observation.
    store.receive(CleanupWorkflowTagging{}, [](Panel::State& state) {
        state.workflowTagging.reset();
        state.taggerActionNotice.reset();
    });
    // The live stream never ends; this one does, so the store can finish.
    producer->finish();
    store.finish();
}

TEST(FloatingPanelFeature, TheTestValueIsIdleAndItsStreamYieldsNothing) {
    Concurrency::TestClockScope clock;
    // Taken straight from the key, without a store, so these are the values a test gets when it
    // overrides nothing.
    const ShortcutsInspectorStateClient client = ShortcutsInspectorStateKey::testValue();
    EXPECT_EQ(client.status(), idle);
    EXPECT_EQ(client.activeShortcutsWindowIdentifier(), std::nullopt);
    EXPECT_EQ(client.activeShortcutsWindowTitle(), QString());
    bool ended = false;
    int yielded = 0;
    const auto stream = client.stateChanges();
    // Reads the stream in a task of its own, because waiting on a silent stream here would never
    // return. The task writes to `yielded` and `ended` by reference, so it has to be over before
    // they go out of scope.
    auto consumer = Concurrency::startTask([&, stream]() -> Concurrency::Task<void> {
        // The loop is left when next() gives no element, which happens here once the task is
        // cancelled.
        while (co_await stream.next()) {
            ++yielded;
        }
        ended = true;
    });
    // Moves the test clock on so that the task runs and anything due by then would arrive.
    clock->advance(3600);
    EXPECT_EQ(yielded, 0);
    // Tells a silent stream from a finished one: a finished stream would also yield nothing, but
    // the loop would be over by now.
    EXPECT_FALSE(ended);
    consumer.cancel();
    // Cancelling is a request; the task still has to run once more to leave its loop and set
    // `ended`.
    clock->runUntilIdle();
    EXPECT_TRUE(ended);
}
