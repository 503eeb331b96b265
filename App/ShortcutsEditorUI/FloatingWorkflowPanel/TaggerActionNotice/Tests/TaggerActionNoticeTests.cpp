/*
 * Tests the notice from three sides: the reducer with scripted answers on a test clock, the live
 * lookup against the application state, and the QML view in a narrow harness. The reducer tests
 * send a check, advance the clock to the moment an answer is due and then receive it, so no real
 * time passes. The fixture resets the shared instances after each test, since the live lookup
 * reads one of them.
 */
#include <memory>

#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "Concurrency/Sleep.h"
#include "Concurrency/Testing/TestClockScope.h"
#include "DesktopUI/Testing/QmlHarness.h"
#include "Reducer/Testing/TestStore.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/TaggerActionNotice/TaggerActionNoticeFeature.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/TaggerActionNotice/TaggerActionsLookup.h"
#include "State/AppState.h"
#include "State/Testing/SharedInstancesTesting.h"

// A statically linked QML module has to be imported by name, or the engine may not find it when
// the view test loads it.
Q_IMPORT_QML_PLUGIN(ShortcutsEditorUI_FloatingWorkflowPanel_TaggerActionNoticePlugin)

using namespace Qt::StringLiterals;
using namespace TaggerActionNoticeFeature;

namespace {

using Store = Reducer::TestStore<State, Action>;

// Answers after the given seconds; each call takes the next (delay, answer), and records what it was asked.
struct ScriptedLookup {
    std::vector<std::pair<double, bool>> answers;
    QStringList asked;

    // The caller passes the object's own shared pointer, so the script stays alive as long as any
    // copy of the client does.
    TaggerActionsLookup client(const std::shared_ptr<ScriptedLookup>& self) {
        return {[self](QString workflowID) -> Concurrency::Task<bool> {
            // The number of earlier calls is the index of this one, so it has to be read before
            // the append below. A call beyond the script makes at() throw.
            const auto [delay, answer] = self->answers.at(static_cast<size_t>(self->asked.size()));
            // Recorded before the sleep, so a check that is cancelled while waiting still counts
            // and the next one takes the next answer.
            self->asked.append(workflowID);
            co_await Concurrency::sleep(delay);
            co_return answer;
        }};
    }
};

class TaggerActionNoticeTest : public ::testing::Test {
protected:
    void TearDown() override { resetSharedInstancesForTesting(); }

    // Captures the script that m_lookup holds at this moment; a test that replaces m_lookup must
    // do so before it calls this.
    std::function<void(Reducer::DependencyValues&)> dependencies() {
        return [lookup = m_lookup](Reducer::DependencyValues& values) {
            values.set<TaggerActionsLookupKey>(lookup->client(lookup));
        };
    }

    // Stands in for real time from the start of each test, so the sleeps in the script end only
    // when a test advances it.
    Concurrency::TestClockScope m_clock;
    std::shared_ptr<ScriptedLookup> m_lookup = std::make_shared<ScriptedLookup>();
};

} // namespace

TEST_F(TaggerActionNoticeTest, TheAnswerAboutTheFollowedWorkflowSetsTheNotice) {
    for (const bool answer : {true, false}) {
        // A fresh script for each round: the old one has already recorded a call, and its next
        // index would be past its single answer.
        m_lookup = std::make_shared<ScriptedLookup>(ScriptedLookup{{{0.5, answer}}, {}});
        Store store({false, u"WF-A"_s}, reduce, dependencies());
        store.send(CheckForTaggerActions{});
        m_clock->advance(0.5);
        // In the round that answers false the change sets what is already there, but the action
        // must arrive all the same.
        store.receive(TaggerActionsDetected{u"WF-A"_s, answer},
                      [answer](State& state) { state.hasTaggerActions = answer; });
        EXPECT_EQ(m_lookup->asked, QStringList{u"WF-A"_s});
    }
}

TEST_F(TaggerActionNoticeTest, OnlyTheNewestCheckApplies) {
    // The first check is slower and would answer yes.
    m_lookup->answers = {{2.0, true}, {1.0, false}};
    // Starts with the notice showing, so that the first check visibly clears it.
    Store store({true, u"WF-A"_s}, reduce, dependencies());
    store.send(CheckForTaggerActions{}, [](State& state) { state.hasTaggerActions = false; });
    // No state change is expected here, because the first check has already cleared the flag.
    store.send(CheckForTaggerActions{});
    // At one second only the second check is due; the first would answer at two.
    m_clock->advance(1.0);
    store.receive(TaggerActionsDetected{u"WF-A"_s, false});
    // The first check's answer would be due now; finish() fails on any action received.
    m_clock->advance(1.0);
    store.finish();
}

TEST_F(TaggerActionNoticeTest, AnAnswerAboutAnotherWorkflowOrDifferentlyCasedIdentifierChangesNothing) {
    Store store({false, u"wf-a"_s}, reduce, dependencies());
    // Sent without a state change, which asserts that the reducer leaves the state as it is. The
    // identifiers differ from the followed one in case here and in a letter below.
    store.send(TaggerActionsDetected{u"WF-A"_s, true});
    store.send(TaggerActionsDetected{u"wf-b"_s, true});
    store.send(TaggerActionsDetected{u"wf-a"_s, true}, [](State& state) { state.hasTaggerActions = true; });
}

TEST_F(TaggerActionNoticeTest, TheLiveLookupFindsOnlyAnExactlyEqualIdentifierInTheApplicationState) {
    const auto lookup = TaggerActionsLookupKey::liveValue();
    // It answers without suspending: the list is read on the main thread, where the test runs.
    const auto ask = [&lookup](const QString& workflowID) {
        // Reading value() straight away works only because the coroutine has finished by the time
        // the call returns.
        return lookup.containsTaggerActions(workflowID).value();
    };
    EXPECT_FALSE(ask(u"WF-A"_s)) << "an empty list";
    AppState::shared().setWorkflowsWithTaggerActions({
        TaggedWorkflow{1, u"WF-A"_s, u"Resize Image"_s, QString(), std::nullopt},
        TaggedWorkflow{2, u"WF-B"_s, u"Word Count"_s, QString(), std::nullopt},
    });
    EXPECT_TRUE(ask(u"WF-B"_s));
    // The list holds "WF-B", so a case-insensitive comparison would wrongly find this one.
    EXPECT_FALSE(ask(u"wf-b"_s));
    EXPECT_FALSE(ask(u"WF-C"_s));
    // The list does hold "WF-A" by now, which shows that the test lookup does not read it.
    EXPECT_FALSE(TaggerActionsLookupKey::testValue().containsTaggerActions(u"WF-A"_s).value());
}

TEST_F(TaggerActionNoticeTest, TheNoticeIsAHeadingAndOneWrappingSentence) {
    QmlHarness harness(QSize(256, 200));
    // As the panel lays it out: as wide as the panel's content.
    ASSERT_NE(harness.loadQml("import ShortcutsEditorUI.FloatingWorkflowPanel.TaggerActionNotice\n"
                              "TaggerActionNoticeView { width: 256 }"),
              nullptr)
        << harness.errors().toStdString();
    EXPECT_EQ(harness.find(u"noticeTitle"_s)->property("text").toString(), u"Legacy Tagger action"_s);
    QQuickItem* message = harness.find(u"noticeMessage"_s);
    EXPECT_EQ(
        message->property("text").toString(),
        u"This workflow still uses the old Quillet Tagger action. Remove it in the Shortcuts editor."_s);
    EXPECT_LE(message->width(), 256);
    // The width limit alone would also pass for text that is cut off; more than one line shows
    // that it really wraps.
    EXPECT_GT(message->property("lineCount").toInt(), 1) << "it wraps in the panel's width";
}
