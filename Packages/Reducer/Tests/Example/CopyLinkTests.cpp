/*
 * Tests the copy-link feature at two levels. The reducer runs in a test store, where state changes
 * and received actions are asserted step by step; the view is loaded from QML and clicked, with a
 * model over an ordinary store behind it. Both levels swap the clipboard for a recording list and
 * use the test clock for the "Copied" moment.
 */
#include <memory>

#include <QQuickItem>
#include <QStringList>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "Concurrency/Testing/TestClockScope.h"
#include "DesktopUI/Testing/QmlHarness.h"
#include "Reducer/Store.h"
#include "Reducer/Testing/TestStore.h"
#include "Reducer/Tests/Example/CopyLinkModel.h"

// Statically linked QML plugins have to be imported by name, otherwise the linker may drop them
// and the view's module would not load.
Q_IMPORT_QML_PLUGIN(DesktopUIPlugin)
Q_IMPORT_QML_PLUGIN(Reducer_Tests_ExamplePlugin)

using Concurrency::TestClockScope;
using namespace CopyLink;

namespace {

const QString address = QStringLiteral("quillet://run-workflow?name=Tag%20Photos");

// A clipboard that remembers what was copied.
std::function<void(Reducer::DependencyValues&)>
recordingClipboard(const std::shared_ptr<QStringList>& copies) {
    // The list is shared because the client holding this closure is copied into each effect.
    return [copies](Reducer::DependencyValues& values) {
        values.set<ClipboardKey>({[copies](const QString& text) { copies->append(text); }});
    };
}

} // namespace

TEST(CopyLinkFeature, CopiesTheLinkAndSaysCopiedForAMoment) {
    TestClockScope clock;
    auto copies = std::make_shared<QStringList>();
    Reducer::TestStore<State, Action> store({address}, reduce, recordingClipboard(copies));

    store.send(CopyTapped{}, [](State& state) { state.copied = true; });
    // The effect copies before its first pause, so the text is there without advancing the clock.
    EXPECT_EQ(*copies, QStringList{address});

    clock->advance(copiedSeconds);
    store.receive(CopiedShownLongEnough{}, [](State& state) { state.copied = false; });
}

TEST(CopyLinkFeature, ASecondCopyStartsTheMomentAfresh) {
    TestClockScope clock;
    auto copies = std::make_shared<QStringList>();
    Reducer::TestStore<State, Action> store({address}, reduce, recordingClipboard(copies));

    store.send(CopyTapped{}, [](State& state) { state.copied = true; });
    clock->advance(1.5);
    // No change is asserted because copied is already true. The first timer was due at 2 seconds,
    // the second is due at 3.5, and the advance below reaches exactly 3.5.
    store.send(CopyTapped{});
    EXPECT_EQ(copies->size(), 2);

    // The first copy's moment ended at two seconds but was cancelled: only the second one's end arrives
    // (finishing the store fails on any other).
    clock->advance(copiedSeconds);
    store.receive(CopiedShownLongEnough{}, [](State& state) { state.copied = false; });
}

TEST(CopyLinkView, TheButtonCopiesAndSaysCopiedUntilTheMomentEnds) {
    TestClockScope clock;
    auto copies = std::make_shared<QStringList>();
    CopyLinkModel model(std::make_shared<Reducer::Store<State, Action>>(
        State{address}, reduce, Reducer::withDependencies(recordingClipboard(copies))));
    // Created after the model, so the harness is destroyed first and the view never outlives the
    // object it binds to.
    QmlHarness harness;
    ASSERT_NE(harness.load(QStringLiteral("Reducer.Tests.Example"), QStringLiteral("CopyLinkView"),
                           {{QStringLiteral("model"), QVariant::fromValue<QObject*>(&model)}}),
              nullptr)
        << harness.errors().toStdString();
    QQuickItem* button = harness.find(QStringLiteral("copyButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(harness.find(QStringLiteral("link"))->property("text").toString(), address);
    EXPECT_EQ(button->property("text").toString(), QStringLiteral("Copy Link"));

    harness.click(button);
    EXPECT_EQ(*copies, QStringList{address});
    EXPECT_EQ(button->property("text").toString(), QStringLiteral("Copied"));

    clock->advance(copiedSeconds);
    EXPECT_EQ(button->property("text").toString(), QStringLiteral("Copy Link"));
}
