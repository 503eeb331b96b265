/*
 * Runs the tagging view as loaded from its QML module, over a real store and model, and checks
 * what its named items show. A test fills a State, show() puts it behind the view, and items are
 * then found by object name and read. The store's reducer records requests to load instead of
 * running them and hands other actions to the feature's own reduce(), so the given state stands
 * until the test sends an action or clicks. Between an action and reading the items it changes
 * comes settle().
 */
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "Concurrency/Testing/TestClockScope.h"
#include "DesktopUI/Qml/PopupMenu.h"
#include "DesktopUI/Testing/QmlHarness.h"
#include "Intents/InstalledAppCatalogue.h"
#include "Reducer/Store.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/Tagging/EditorWorkflowClient.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/Tagging/WorkflowTaggingModel.h"

// Refers to the plugin so that a static build links it in; without this the linker may drop it and
// the module could not be loaded by its URI.
Q_IMPORT_QML_PLUGIN(ShortcutsEditorUI_FloatingWorkflowPanel_TaggingPlugin)

using namespace Qt::StringLiterals;
using namespace WorkflowTaggingFeature;

namespace {

// A tag of workflow A with key 7 and no target bundle ID, which the view names "Global (All
// Apps)". An absent submenu and an empty one are different inputs here, and the submenu line tells
// them apart.
WorkflowTag tag(qint64 id, std::optional<QString> submenu) {
    return {id, u"A"_s, 7, std::nullopt, std::move(submenu), {}, {}};
}

// Test dependencies with an editor that shows workflow A, so that a delete is carried out.
Reducer::DependencyValues editorShowingA() {
    Reducer::DependencyValues values(Reducer::DependencyContext::test);
    // The delete effect compares this answer with the tag's workflowID. Any other answer would end
    // in DeleteWithdrawn, which puts the tag back into the list.
    values.set<EditorWorkflowClientKey>(
        {[]() -> Concurrency::Task<std::optional<QString>> { co_return u"A"_s; }});
    return values;
}

// The view over the feature in a state the test gives: the loads the view asks for are recorded, not run.
class WorkflowTaggingViewTest : public ::testing::Test {
protected:
    // Overwrites the state's workflow with A, the workflow of tag() and of the view's property, so
    // that results a test sends for A pass the reducer's check of the workflow shown.
    void show(State state) {
        state.workflowID = u"A"_s;
        m_store = std::make_shared<Reducer::Store<State, Action>>(
            std::move(state),
            [loads = m_loads](State& current, const Action& action) {
                // A load handled by reduce() would set isLoading and clear deletingTagID and
                // errorMessage, wiping out what the test put into the state.
                if (const auto* load = std::get_if<LoadInitialData>(&action)) {
                    loads->append(load->workflowID);
                    return Reducer::Effect<Action>::none();
                }
                return reduce(current, action);
            },
            editorShowingA());
        m_model = std::make_unique<WorkflowTaggingModel>(m_store);
        ASSERT_NE(m_harness.load(u"ShortcutsEditorUI.FloatingWorkflowPanel.Tagging"_s,
                                 u"WorkflowTaggingView"_s,
                                 {{u"model"_s, QVariant::fromValue<QObject*>(m_model.get())},
                                  {u"workflowID"_s, u"A"_s}}),
                  nullptr)
            << m_harness.errors().toStdString();
    }

    // The item must exist, as the pointer is used unchecked. An item without a text property reads
    // as an empty string.
    QString text(const QString& objectName) const {
        return m_harness.find(objectName)->property("text").toString();
    }
    // Effective visibility: an item also counts as hidden when one of its ancestors is.
    bool visible(const QString& objectName) const { return m_harness.find(objectName)->isVisible(); }

    // Members are destroyed in reverse order, so the harness with its view goes before the model
    // and store the view is bound to, and the clock scope goes last.
    Concurrency::TestClockScope m_clock;
    // Shared with the store's reducer, which holds its own reference to the list.
    std::shared_ptr<QStringList> m_loads = std::make_shared<QStringList>();
    std::shared_ptr<Reducer::Store<State, Action>> m_store;
    std::unique_ptr<WorkflowTaggingModel> m_model;
    QmlHarness m_harness{QSize(256, 600)};
};

} // namespace

// The empty state: the placeholder text stands in for the list, and the button speaks of "an app"
// rather than "another app".
TEST_F(WorkflowTaggingViewTest, AWorkflowWithoutTagsSaysNoAppYetAndOffersTheFirstApp) {
    show({});
    EXPECT_EQ(text(u"heading"_s), u"Workflow is shown in Quillet for …"_s);
    EXPECT_TRUE(visible(u"emptyText"_s));
    EXPECT_EQ(text(u"emptyText"_s), u"No app yet"_s);
    EXPECT_FALSE(visible(u"tagList"_s));
    EXPECT_EQ(text(u"addButton"_s), u"Add to an app"_s);
    EXPECT_FALSE(visible(u"errorLine"_s));
}

TEST_F(WorkflowTaggingViewTest, TagsAreListedWithTheirSubmenuLineEvenWhenItIsEmpty) {
    State state;
    // Covers the three cases of a submenu: absent hides the line, empty shows "Submenu: " with
    // nothing after it, and "Tools" shows "Submenu: Tools".
    state.currentTags = {tag(1, std::nullopt), tag(2, QString()), tag(3, u"Tools"_s)};
    // Tags already there must stay listed while a load is under way.
    state.isLoading = true;
    show(state);
    EXPECT_FALSE(visible(u"emptyText"_s));
    EXPECT_TRUE(visible(u"tagList"_s));
    EXPECT_EQ(text(u"addButton"_s), u"Add to another app"_s);
    const auto rows = m_harness.findAll(u"tagRow"_s);
    ASSERT_EQ(rows.size(), 3);
    // Rows repeat the same object names, so the search starts at the row; from the root it could
    // not tell one row's line from another's.
    const auto submenuLine = [](QQuickItem* row) { return row->findChild<QQuickItem*>(u"submenuLine"_s); };
    EXPECT_FALSE(submenuLine(rows[0])->isVisible());
    EXPECT_TRUE(submenuLine(rows[1])->isVisible());
    EXPECT_EQ(submenuLine(rows[1])->property("text").toString(), u"Submenu: "_s);
    EXPECT_EQ(submenuLine(rows[2])->property("text").toString(), u"Submenu: Tools"_s);
    EXPECT_EQ(rows[0]->findChild<QQuickItem*>(u"targetName"_s)->property("text").toString(),
              u"Global (All Apps)"_s);
}

TEST_F(WorkflowTaggingViewTest, WhileLoadingTheAddButtonIsDisabledButSaveInAnOpenFormIsNot) {
    State state;
    state.isLoading = true;
    show(state);
    EXPECT_FALSE(m_harness.find(u"addButton"_s)->isEnabled());
    EXPECT_FALSE(visible(u"addForm"_s));

    // Sent straight to the store, since the disabled button cannot open the form.
    m_store->send(StartAddingTag{});
    m_harness.settle();
    EXPECT_FALSE(visible(u"addButton"_s));
    EXPECT_TRUE(visible(u"addForm"_s));
    EXPECT_TRUE(m_harness.find(u"saveButton"_s)->isEnabled());
    EXPECT_TRUE(m_harness.find(u"cancelButton"_s)->isEnabled());
    // Opening the form clears the chosen app, and no app reads as the global target.
    EXPECT_EQ(text(u"targetAppMenu"_s), u"Global (All Apps)"_s);
}

TEST_F(WorkflowTaggingViewTest, OnlyTheRowBeingDeletedShowsProgressAndDeleting) {
    State state;
    state.currentTags = {tag(1, u"A"_s), tag(2, u"B"_s), tag(3, u"C"_s)};
    // Set directly in the state, because a DeleteTag action would take the row out of the list at
    // once. Tag 2 is the row at index 1.
    state.deletingTagID = 2;
    show(state);
    const auto rows = m_harness.findAll(u"tagRow"_s);
    ASSERT_EQ(rows.size(), 3);
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        const bool deleting = index == 1;
        auto* button = rows[index]->findChild<QQuickItem*>(u"deleteButton"_s);
        EXPECT_EQ(button->isEnabled(), !deleting);
        EXPECT_EQ(rows[index]->findChild<QQuickItem*>(u"deleteProgress"_s)->isVisible(), deleting);
        EXPECT_EQ(rows[index]->findChild<QQuickItem*>(u"trashSymbol"_s)->isVisible(), !deleting);
        EXPECT_EQ(rows[index]->property("deleteToolTip").toString(),
                  deleting ? u"Deleting…"_s : u"Delete tag"_s);
    }
}

TEST_F(WorkflowTaggingViewTest, TheErrorLineShowsTheMessage) {
    State state;
    // Stays in place because the load the view asks for on showing is recorded, not reduced.
    state.errorMessage = u"This tag already exists"_s;
    show(state);
    EXPECT_TRUE(visible(u"errorLine"_s));
    EXPECT_EQ(text(u"errorLine"_s), u"This tag already exists"_s);
}

// Said before any change is tried; a later load that finds the database writable offers changes again.
TEST_F(WorkflowTaggingViewTest, ATagDatabaseThatCanOnlyBeReadIsSaidAtOnceAndOffersNoAddSaveOrDelete) {
    State state;
    state.currentTags = {tag(1, u"Files"_s), tag(2, std::nullopt)};
    state.isReadOnly = true;
    // The form starts open so that the save button can be checked in the first pass.
    state.isAddingNewTag = true;
    show(state);
    // The first pass checks the state given above, the second the one left by the load result sent
    // at the end of the first.
    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only" : "writable");
        EXPECT_EQ(visible(u"readOnlyLine"_s), readOnly);
        EXPECT_EQ(text(u"readOnlyLine"_s),
                  readOnly ? u"Tags can't be changed right now: Quillet can't write to its tag database."_s
                           : QString());
        EXPECT_EQ(m_harness.find(u"saveButton"_s)->isEnabled(), !readOnly);
        EXPECT_TRUE(m_harness.find(u"cancelButton"_s)->isEnabled());
        const auto rows = m_harness.findAll(u"tagRow"_s);
        ASSERT_EQ(rows.size(), 2);
        for (QQuickItem* row : rows) {
            EXPECT_EQ(row->findChild<QQuickItem*>(u"deleteButton"_s)->isEnabled(), !readOnly);
        }
        // Closes the form, since the add button is offered only while it is closed.
        m_store->send(CancelAddingTag{});
        m_harness.settle();
        EXPECT_EQ(m_harness.find(u"addButton"_s)->isEnabled(), !readOnly);

        // Prepares the writable pass: the form opens again, and a load result for A brings the
        // same tags with read-only off. After the second pass the same actions are sent once more,
        // with no check following.
        m_store->send(StartAddingTag{});
        m_store->send(InitialDataLoaded{u"A"_s, state.currentTags, {}, 7, false});
        m_harness.settle();
    }
}

TEST_F(WorkflowTaggingViewTest, TheViewLoadsItsWorkflowWhenShownAndWhenTheWorkflowChanges) {
    show({});
    EXPECT_EQ(*m_loads, QStringList{u"A"_s});
    m_harness.root()->setProperty("workflowID", u"B"_s);
    // Read without settling first: the change of the property must ask for the load by itself. The
    // store's state still names A, as the recorded load was not reduced.
    EXPECT_EQ(*m_loads, (QStringList{u"A"_s, u"B"_s}));
}

// Adding and cancelling go through clicks on the buttons, which must reach the store. The target
// is chosen through the model, where 0 is the first available app and -1 stands for Global; the
// menu itself has its own test.
TEST_F(WorkflowTaggingViewTest, TheFormSendsItsEditsSaveAndCancelToTheFeature) {
    State state;
    state.availableApps = {InstalledApp(u"com.apple.finder"_s, u"Finder"_s)};
    state.workflowPK = 7;
    show(state);
    m_harness.click(m_harness.find(u"addButton"_s));
    EXPECT_TRUE(m_store->state().isAddingNewTag);
    m_model->selectApp(0);
    m_harness.settle();
    EXPECT_EQ(text(u"targetAppMenu"_s), u"Finder"_s);
    m_model->selectApp(-1);
    m_harness.settle();
    EXPECT_EQ(text(u"targetAppMenu"_s), u"Global (All Apps)"_s);
    m_harness.click(m_harness.find(u"cancelButton"_s));
    EXPECT_FALSE(m_store->state().isAddingNewTag);
}

// The chooser shows its mark; its list opens as a window of its own, Global and a divider first.
TEST_F(WorkflowTaggingViewTest, TheTargetChooserListsGlobalADividerAndEveryAppWholeInItsOwnWindow) {
    const QString longName = u"An Application Whose Name Is Much Wider Than The Floating Panel"_s;
    // One pass without apps, where just the two fixed entries remain, and one with two apps, the
    // last of them too long for the 256 wide panel.
    for (const auto& apps :
         {QList<InstalledApp>{}, QList<InstalledApp>{InstalledApp(u"com.apple.finder"_s, u"Finder"_s),
                                                     InstalledApp(u"org.example.long"_s, longName)}}) {
        State state;
        state.availableApps = apps;
        state.isAddingNewTag = true;
        show(state);
        EXPECT_EQ(text(u"targetAppMenuMark"_s), u"▾"_s);
        m_harness.click(m_harness.find(u"targetAppMenu"_s));
        auto* popup = m_harness.root()->findChild<PopupMenu*>(u"targetAppMenuItems"_s);
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(popup->menu(), nullptr) << "the chooser opens its list";
        const QList<QAction*> entries = popup->menu()->actions();
        // Global and the divider come before the apps, so two apps make four entries and the app
        // at index 0 is entry 2.
        ASSERT_EQ(entries.size(), 2 + apps.size());
        EXPECT_EQ(entries[0]->text(), u"Global (All Apps)"_s);
        EXPECT_TRUE(entries[1]->isSeparator());
        for (qsizetype index = 0; index < apps.size(); ++index) {
            EXPECT_EQ(entries[index + 2]->text(), apps[index].name());
        }
        if (!apps.isEmpty()) {
            EXPECT_GT(popup->menu()->width(), m_harness.window().width()) << "the long name is not cut";
            entries.last()->trigger();
            m_harness.settle();
            EXPECT_EQ(text(u"targetAppMenu"_s), longName);
            // Taken from the menu again rather than from entries, so that the check does not
            // depend on the menu keeping its actions after a choice.
            popup->menu()->actions().first()->trigger();
            m_harness.settle();
            EXPECT_EQ(text(u"targetAppMenu"_s), u"Global (All Apps)"_s);
        }
        // The menu is a window apart from the panel, so it is closed before the next pass shows
        // the view anew.
        popup->menu()->close();
    }
}

TEST_F(WorkflowTaggingViewTest, MoreTagsThanFitIn300PointsScrollInsideTheList) {
    State state;
    // Twelve rows with a submenu line are taller than 300 together: the list must stop at that
    // height and keep the rest as content to scroll to.
    for (qint64 id = 1; id <= 12; ++id) {
        state.currentTags.push_back(tag(id, u"Submenu %1"_s.arg(id)));
    }
    show(state);
    QQuickItem* list = m_harness.find(u"tagList"_s);
    EXPECT_EQ(list->height(), 300);
    EXPECT_GT(list->property("contentHeight").toReal(), 300);
}

TEST_F(WorkflowTaggingViewTest, ThousandsOfTagsMakeOnlyTheRowsInSightAndAChangeKeepsThem) {
    State state;
    for (qint64 id = 1; id <= 2000; ++id) {
        state.currentTags.push_back(tag(id, u"Submenu %1"_s.arg(id)));
    }
    // show() takes a copy, so the local state still holds the tag to delete below.
    show(state);
    const auto rows = m_harness.findAll(u"tagRow"_s);
    ASSERT_FALSE(rows.isEmpty());
    // A bound well above what 300 points can hold yet far below 2000, so it fails if rows are made
    // for tags out of sight.
    EXPECT_LT(rows.size(), 40);
    EXPECT_EQ(m_harness.find(u"tagList"_s)->height(), 300);
    // Becomes null if the row is destroyed, which shows whether the change rebuilt the rows.
    const QPointer<QQuickItem> second = rows[1];

    m_store->send(DeleteTag{state.currentTags[0]});
    m_harness.settle();
    ASSERT_FALSE(second.isNull()) << "the rows that stay are kept, not made anew";
    EXPECT_EQ(second->findChild<QQuickItem*>(u"submenuLine"_s)->property("text").toString(),
              u"Submenu: Submenu 2"_s);
    // 2000 less the deleted one. A delete that failed or was withdrawn would have put the tag
    // back.
    EXPECT_EQ(m_model->tags()->count(), 1999);
}

// Listing the applications asks the workspace for its running ones: a change of a tag names the rows from
// the listing made for the loaded applications, and a load bringing other applications lists them again.
TEST_F(WorkflowTaggingViewTest, RowsAreNamedFromOneListingOfTheApplicationsUntilALoadBringsOthers) {
    // Counts calls of the catalogue's second listing; the lambda shares the counter, so it stays
    // valid for as long as the catalogue does.
    auto listings = std::make_shared<int>(0);
    InstalledAppCatalogue::setShared(std::make_shared<InstalledAppCatalogue>(
        [] { return QList<InstalledApp>{InstalledApp(u"org.example.editor"_s, u"Text Editor"_s)}; },
        [listings] {
            ++*listings;
            return QList<InstalledApp>{};
        }));
    WorkflowTag editorTag = tag(1, std::nullopt);
    // The state has no available apps, so the name "Text Editor" can only come from the catalogue
    // set above.
    editorTag.targetBundleID = u"org.example.editor"_s;
    State state;
    state.currentTags = {editorTag, tag(2, u"Files"_s), tag(3, u"Tools"_s)};
    show(state);
    const auto rows = m_harness.findAll(u"tagRow"_s);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0]->findChild<QQuickItem*>(u"targetName"_s)->property("text").toString(),
              u"Text Editor"_s);
    const int listedToShow = *listings;
    EXPECT_EQ(listedToShow, 1);

    // Deletes a global tag, changing the list but not the available apps, so the count of listings
    // must stay at 1.
    m_store->send(DeleteTag{state.currentTags[2]});
    m_harness.settle();
    EXPECT_EQ(m_model->tags()->count(), 2);
    EXPECT_EQ(*listings, listedToShow);

    // Brings one app where there were none, which must cause exactly one more listing.
    m_store->send(
        InitialDataLoaded{u"A"_s, {editorTag}, {InstalledApp(u"org.example.other"_s, u"Other"_s)}, 7, false});
    EXPECT_EQ(*listings, listedToShow + 1);
    // The catalogue is shared beyond this test, so the counting one is taken out again.
    InstalledAppCatalogue::setShared(nullptr);
}

TEST_F(WorkflowTaggingViewTest, ControlCharactersOfATagShowAsSymbolsOnOneLine) {
    State state;
    // The length is given because the text holds a NUL, which would otherwise end it after "a".
    // The seven units are a, NUL, b, escape, c, line feed and d.
    state.currentTags = {tag(1, QString::fromUtf16(u"a\0b\u001Bc\nd", 7))};
    show(state);
    const auto rows = m_harness.findAll(u"tagRow"_s);
    ASSERT_EQ(rows.size(), 1);
    // NUL and escape turn into their visible symbols, while the line feed becomes a space, which
    // keeps the row to one line.
    EXPECT_EQ(rows[0]->findChild<QQuickItem*>(u"submenuLine"_s)->property("text").toString(),
              QString::fromUtf16(u"Submenu: a\u2400b\u241Bc d"));
}
