/*
 * Exercises the copying of a run-workflow link, first through the reducer alone and then through
 * the QML view. The helpers build a canned tag database and a set of fakes, and copiedLink plays
 * one whole press of Copy with them and hands back the text written, which the table tests compare
 * with an expected link. Time comes from a test clock, so the confirmation period passes only when
 * a test advances it. Tests that touch the standard user defaults install an in-memory store first
 * and reset it at the end.
 */
#include <memory>

#include <QColor>
#include <QQmlProperty>
#include <QQuickItem>
#include <QUrlQuery>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "Concurrency/Testing/TestClockScope.h"
#include "DatabaseSetup/QuilletDB/QuilletDBError.h"
#include "DesktopUI/Testing/QmlHarness.h"
#include "Platform/Pasteboard/Gui/FakeGeneralPasteboard.h"
#include "Platform/System/FakeModifierKeys.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "Plinth/CustomProtocols/ErrorException.h"
#include "Reducer/Store.h"
#include "Reducer/Testing/TestStore.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/RunWorkflowLink.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/RunWorkflowLinkDependencies.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/RunWorkflowLinkModel.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/Tagging/QuilletDBClient.h"

// A statically linked QML plugin must be referenced by name, or the view test could not load its
// module. The macro has to stand outside any namespace.
Q_IMPORT_QML_PLUGIN(ShortcutsEditorUI_FloatingWorkflowPanelPlugin)

using namespace Qt::StringLiterals;
using namespace RunWorkflowLinkFeature;
using Platform::System::ModifierFlag;

namespace {

// Holds only letters, digits and hyphens, which percent-encoding leaves alone, so idLink can be
// built by plain concatenation.
const QString workflowID = u"6F1C2A4E-1111-4D2B-9C3A-0123456789AB"_s;
const QString idLink = u"quillet://run-workflow?id="_s + workflowID;

// The tag database answering one workflow with the given title, none, or failing.
enum class Lookup { found, unknown, unavailable };

// Replaces getWorkflowInfo only; the client's other members keep their test values. The identifier
// asked for is ignored, and title matters only for Lookup::found.
QuilletDBClient databaseWith(Lookup lookup, QString title) {
    QuilletDBClient client = QuilletDBClientKey::testValue();
    client.getWorkflowInfo = [lookup, title](const QString&) -> std::optional<WorkflowInfo> {
        if (lookup == Lookup::unavailable) {
            throw ErrorException(toError(QuilletDBError::connectionFailed));
        }
        // The optional is spelled out because WorkflowInfo and std::nullopt have no common type
        // for the conditional.
        return lookup == Lookup::found ? std::optional(WorkflowInfo{7, title}) : std::nullopt;
    };
    return client;
}

struct Copy {
    std::shared_ptr<Platform::FakeGeneralPasteboard> pasteboard =
        std::make_shared<Platform::FakeGeneralPasteboard>();
    std::shared_ptr<Platform::System::FakeModifierKeys> keys =
        std::make_shared<Platform::System::FakeModifierKeys>();

    // The returned function captures this and reads both fakes when it is called, so the Copy must
    // still exist then. It passes on the shared pointers, so a test inspects the same pasteboard
    // the reducer writes to.
    std::function<void(Reducer::DependencyValues&)> dependencies(RunWorkflowLinkFormat preferred,
                                                                 QuilletDBClient db) {
        return [this, preferred, db](Reducer::DependencyValues& values) {
            values.set<GeneralPasteboardKey>(pasteboard);
            values.set<ModifierKeysKey>(keys);
            values.set<RunWorkflowLinkFormatKey>([preferred] { return preferred; });
            values.set<QuilletDBClientKey>(db);
        };
    }
};

// What one press of Copy puts on the clipboard.
QString copiedLink(RunWorkflowLinkFormat preferred, bool shift, Lookup lookup, const QString& title = {},
                   const QString& id = workflowID) {
    // The clock and the fakes are declared before the store, so they are destroyed after it.
    Concurrency::TestClockScope clock;
    Copy copy;
    copy.keys->setFlags(shift ? ModifierFlag::Shift : Platform::System::ModifierFlags());
    Reducer::TestStore<State, Action> store({id}, reduce,
                                            copy.dependencies(preferred, databaseWith(lookup, title)));
    store.send(CopyTapped{}, [](State& state) { state.showCopySuccess = true; });
    // The closing action is due only after the full period; without this step there would be
    // nothing to receive.
    clock->advance(copySuccessSeconds);
    store.receive(CopySuccessShownLongEnough{}, [](State& state) { state.showCopySuccess = false; });
    // EXPECT rather than ASSERT, since an ASSERT cannot be used in a function that returns a
    // value.
    EXPECT_EQ(copy.pasteboard->clearCount(), 1);
    // With no write, value(0) gives an empty string, so the caller's comparison fails instead of
    // the index.
    return copy.pasteboard->writes().value(0);
}

} // namespace

TEST(RunWorkflowLink, ShiftSwapsThePreferredFormBothWays) {
    const QString titleLink = u"quillet://run-workflow?title=My%20Flow"_s;
    // All four combinations are needed: if Shift simply meant "title", the first three rows would
    // still pass and only the last, title with Shift giving the identifier, would fail.
    const struct {
        RunWorkflowLinkFormat preferred;
        bool shift;
        QString expected;
    } cases[] = {
        {RunWorkflowLinkFormat::id, false, idLink},
        {RunWorkflowLinkFormat::id, true, titleLink},
        {RunWorkflowLinkFormat::title, false, titleLink},
        {RunWorkflowLinkFormat::title, true, idLink},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(copiedLink(c.preferred, c.shift, Lookup::found, u"My Flow"_s), c.expected)
            << RunWorkflowLinkFormats::rawValue(c.preferred).toStdString() << " shift " << c.shift;
    }
}

TEST(RunWorkflowLink, TheTitleIsEncodedForAQueryValueAndOtherwiseFallsBackToTheIdentifier) {
    const QString title = u"quillet://run-workflow?title="_s;
    const struct {
        const char* name;
        Lookup lookup;
        QString workflowTitle;
        QString expected;
    } cases[] = {
        {"space", Lookup::found, u"My Flow"_s, title + u"My%20Flow"_s},
        {"accented letter", Lookup::found, u"é"_s, title + u"%C3%A9"_s},
        {"ampersand", Lookup::found, u"Tom & Jerry"_s, title + u"Tom%20%26%20Jerry"_s},
        {"percent", Lookup::found, u"100%"_s, title + u"100%25"_s},
        {"hash", Lookup::found, u"#1"_s, title + u"%231"_s},
        {"query characters stay", Lookup::found, u"a=b+c/d?e"_s, title + u"a=b+c/d?e"_s},
        {"the rest of the allowed set stays", Lookup::found, u"!$'()*,;:@-._~"_s,
         title + u"!$'()*,;:@-._~"_s},
        {"unknown workflow", Lookup::unknown, QString(), idLink},
        {"no database", Lookup::unavailable, QString(), idLink},
        {"blank title", Lookup::found, u" \n"_s, idLink},
        {"unpaired surrogate", Lookup::found, QString(QChar(0xD800)) + u"x"_s, idLink},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(copiedLink(RunWorkflowLinkFormat::title, false, c.lookup, c.workflowTitle), c.expected)
            << c.name;
    }
}

TEST(RunWorkflowLink, AnIdentifierHoldingSeparatorsStaysOneQueryItem) {
    const QString link = copiedLink(RunWorkflowLinkFormat::id, false, Lookup::found, {}, u"A&b=c#d"_s);
    EXPECT_EQ(link, u"quillet://run-workflow?id=A%26b=c%23d"_s);
    // The query is split while still encoded. Decoded first, %26 would become a separator and
    // yield two items, id=A and b=c#d.
    const QUrlQuery query(QUrl(link).query(QUrl::FullyEncoded));
    const auto items = query.queryItems(QUrl::FullyDecoded);
    // ASSERT, because the next lines index the first item.
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].first, u"id"_s);
    EXPECT_EQ(items[0].second, u"A&b=c#d"_s);
}

TEST(RunWorkflowLink, ThePreferredFormIsTheSettingsExactRawText) {
    const auto defaults = Platform::UserDefaults::inMemory();
    Platform::UserDefaults::setStandardForTesting(defaults);
    // Fetched once and called three times below: the function reads the setting at each call
    // rather than remembering it.
    const auto preferred = RunWorkflowLinkFormatKey::liveValue();
    EXPECT_EQ(preferred(), RunWorkflowLinkFormat::id);
    defaults->set(u"title"_s, RunWorkflowLinkFormats::settingKey);
    EXPECT_EQ(preferred(), RunWorkflowLinkFormat::title);
    // Differs from the raw text only in case, so it is not recognised and the identifier form
    // applies, as when nothing is stored.
    defaults->set(u"Title"_s, RunWorkflowLinkFormats::settingKey);
    EXPECT_EQ(preferred(), RunWorkflowLinkFormat::id);
    Platform::UserDefaults::resetStandardForTesting();

    EXPECT_EQ(RunWorkflowLinkFormats::displayName(RunWorkflowLinkFormat::id), u"by ID"_s);
    EXPECT_EQ(RunWorkflowLinkFormats::displayName(RunWorkflowLinkFormat::title), u"by title"_s);
}

TEST(RunWorkflowLinkFeature, TheConfirmationLastsOneSecondAndACopyMeanwhileDoesNothing) {
    Concurrency::TestClockScope clock;
    Copy copy;
    Reducer::TestStore<State, Action> store(
        {workflowID}, reduce, copy.dependencies(RunWorkflowLinkFormat::id, databaseWith(Lookup::found, {})));
    store.send(CopyTapped{}, [](State& state) { state.showCopySuccess = true; });
    clock->advance(0.9);
    // No state change is expected here, and the pasteboard still holds one write.
    store.send(CopyTapped{});
    EXPECT_EQ(copy.pasteboard->writes().size(), 1);
    // The period runs from the first press: 0.9 + 0.1 reaches one second. Had the second press
    // restarted it, the action would come only at 1.9.
    clock->advance(0.1);
    store.receive(CopySuccessShownLongEnough{}, [](State& state) { state.showCopySuccess = false; });
}

TEST(RunWorkflowLinkView, CopyShowsTheCheckMarkAndIsDisabledForOneSecondAndHintsFollowTheSetting) {
    Concurrency::TestClockScope clock;
    const auto defaults = Platform::UserDefaults::inMemory();
    Platform::UserDefaults::setStandardForTesting(defaults);
    Copy copy;
    auto store = std::make_shared<Reducer::Store<State, Action>>(
        State{workflowID}, reduce,
        Reducer::withDependencies(
            copy.dependencies(RunWorkflowLinkFormat::id, databaseWith(Lookup::found, {})),
            Reducer::DependencyContext::test));
    {
        // Declared before the harness, so the model outlives the QML that points to it; the
        // enclosing block ends both before the defaults are reset.
        RunWorkflowLinkModel model(store);
        QmlHarness harness(QSize(256, 200));
        ASSERT_NE(harness.load(u"ShortcutsEditorUI.FloatingWorkflowPanel"_s, u"RunWorkflowLinkView"_s,
                               {{u"model"_s, QVariant::fromValue<QObject*>(&model)}}),
                  nullptr)
            << harness.errors().toStdString();
        QQuickItem* button = harness.find(u"copyButton"_s);
        EXPECT_EQ(harness.find(u"runLinkTitle"_s)->property("text").toString(),
                  u"Local link for running workflow"_s);
        EXPECT_EQ(button->property("text").toString(), u"Copy"_s);
        EXPECT_EQ(button->property("symbolName").toString(), u"doc.on.clipboard"_s);
        // The symbol is drawn in the button's text colour, which follows the palette, light or dark.
        const auto symbolColour = [button] {
            // QQmlProperty resolves a dotted path such as icon.color, which QObject::property does
            // not.
            return QQmlProperty::read(button, u"icon.color"_s).value<QColor>();
        };
        EXPECT_EQ(symbolColour(), QQmlProperty::read(button, u"palette.buttonText"_s).value<QColor>());
        // Qt Quick Controls leaves icon.color transparent by default, so opacity shows that a
        // colour was really set.
        EXPECT_EQ(symbolColour().alpha(), 255);

        harness.click(button);
        EXPECT_EQ(copy.pasteboard->string(), idLink);
        EXPECT_EQ(button->property("symbolName").toString(), u"checkmark"_s);
        EXPECT_FALSE(button->isEnabled());
        clock->advance(0.99);
        EXPECT_FALSE(button->isEnabled());
        clock->advance(0.01);
        EXPECT_EQ(button->property("symbolName").toString(), u"doc.on.clipboard"_s);
        EXPECT_TRUE(button->isEnabled());

        EXPECT_TRUE(harness.find(u"runLinkHint"_s)->isVisible());
        // Changed while the view is loaded, so this checks that it follows the setting live; with
        // nothing stored the hint was visible.
        defaults->set(false, RunWorkflowLinkModel::showHintsKey);
        harness.settle();
        EXPECT_FALSE(harness.find(u"runLinkHint"_s)->isVisible());
        EXPECT_FALSE(harness.find(u"runLinkLearnMore"_s)->isVisible());
    }
    Platform::UserDefaults::resetStandardForTesting();
}

TEST(RunWorkflowLinkView, TheLearnMorePageLiesBelowTheDocumentationAddress) {
    EXPECT_EQ(RunWorkflowLinkModel::learnMoreURL(u"https://docs.example.com/quillet/"_s),
              u"https://docs.example.com/quillet/run-workflow-link"_s);
    // Without a base address the result is empty, not a bare page name.
    EXPECT_EQ(RunWorkflowLinkModel::learnMoreURL(QString()), QString());
}
