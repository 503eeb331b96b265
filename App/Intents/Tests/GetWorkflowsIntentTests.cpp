/*
 * Checks the workflow list intent first over injected lists, then over a live tag database with a
 * fake workspace. The injected tests cover grouping, order, the parameter's description and the
 * outcomes on the bus. The fixture's tests compare three routes to the same groups: perform(),
 * which turns a failure into an empty list, the checked lists, which query at every call, and the
 * kept titles, which are cached until a change is counted. Two of them drop the tag table
 * directly, so that a query must fail and an answer that still comes must have been kept.
 */
#include <functional>

#include <gtest/gtest.h>

#include "ApplicationMonitoring/WorkspaceNotificationManager.h"
#include "Concurrency/Testing/TestClockScope.h"
#include "DatabaseSetup/QuilletDB/QuilletDB.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "DatabaseSetup/WorkflowStateManager.h"
#include "Intents/Kelto_Release_GetWorkflows.h"
#include "Platform/AppIntents/IntentRegistry.h"
#include "Platform/Workspace/FakeWorkspace.h"
#include "State/Testing/GrantedLibrary.h"
#include "State/Testing/SharedInstancesTesting.h"
#include "TestSupport/ShortcutsTestEnvironment.h"

using Platform::AppIntents::IntentOutcome;
using TestSupport::ShortcutsLibraryBuilder;

namespace {

const QString editor = QStringLiteral("org.example.editor");
const QString viewer = QStringLiteral("org.example.viewer");

TaggedWorkflow tag(qint64 id, const QString& title, const QString& target,
                   std::optional<QString> submenu = std::nullopt) {
    return {id, QStringLiteral("WF-%1").arg(id), title, target, std::move(submenu)};
}

// The tags of a small library and the application in front, as the injected source reads them.
struct InjectedLists {
    QList<TaggedWorkflow> tags;
    QString frontmost = editor;

    Kelto_Release_GetWorkflows::WorkflowLists source() const {
        // The lambda refers to this object, so the object must outlive the intent; in return a
        // change of tags or frontmost shows in the next call without a new source.
        return [this](WorkflowListType type) -> Concurrency::Task<QList<TaggedWorkflow>> {
            QList<TaggedWorkflow> group;
            for (const TaggedWorkflow& workflow : tags) {
                // The groups overlap: tagged takes every tag, while a global tag does not count as
                // active for the application in front.
                const bool inGroup =
                    type == WorkflowListType::tagged ||
                    (type == WorkflowListType::active && workflow.targetBundleID == frontmost) ||
                    (type == WorkflowListType::global && workflow.targetBundleID.isEmpty());
                if (inGroup) {
                    group.append(workflow);
                }
            }
            co_return group;
        };
    }
};

QStringList performed(const Kelto_Release_GetWorkflows& intent) {
    const auto task = intent.perform();
    // No clock is run here, so the task must have finished by the time perform() returns; its
    // value is read right after.
    EXPECT_TRUE(task.isFinished());
    return task.value();
}

} // namespace

TEST(GetWorkflowsIntent, ReturnsTheSortedFullTitlesOfTheChosenGroup) {
    Concurrency::TestClockScope clock;
    InjectedLists lists;
    // Covers a submenu, a submenu of white space alone, one title tagged for two applications, and
    // a title beginning outside ASCII.
    lists.tags = {tag(1, QStringLiteral("Resize"), editor, QStringLiteral("Tools")),
                  tag(2, QStringLiteral("archive"), editor, QStringLiteral("  \n")),
                  tag(3, QStringLiteral("Zip"), editor),
                  tag(4, QStringLiteral("Zip"), viewer),
                  tag(5, QStringLiteral("Éclair"), QString()),
                  tag(6, QStringLiteral("Bake"), QString())};
    // In hexadecimal code points B is 42, T 54, Z 5A, a 61 and É C9, which gives the order
    // expected in each row. The last row asks for an application without tags and gets nothing,
    // not the global ones.
    const struct {
        WorkflowListType type;
        QString frontmost;
        QStringList titles;
    } rows[] = {
        // A blank submenu gives the bare title; capitals sort before lower case; code points, not collation.
        {WorkflowListType::active,
         editor,
         {QStringLiteral("Tools \u226B Resize"), QStringLiteral("Zip"), QStringLiteral("archive")}},
        // The workflow tagged for two applications is there once per tag.
        {WorkflowListType::tagged,
         editor,
         {QStringLiteral("Bake"), QStringLiteral("Tools \u226B Resize"), QStringLiteral("Zip"),
          QStringLiteral("Zip"), QStringLiteral("archive"), QStringLiteral("Éclair")}},
        {WorkflowListType::global, editor, {QStringLiteral("Bake"), QStringLiteral("Éclair")}},
        {WorkflowListType::active, QStringLiteral("org.example.untagged"), {}},
    };
    for (const auto& row : rows) {
        lists.frontmost = row.frontmost;
        Kelto_Release_GetWorkflows intent(lists.source());
        intent.workflowListType = row.type;
        EXPECT_EQ(performed(intent), row.titles)
            << IntentEnumeration<WorkflowListType>::rawValue(row.type).toStdString();
    }
}

TEST(GetWorkflowsIntent, TitlesThatComposeAlikeSortTogether) {
    // "É" written decomposed sorts as the composed character, after every plain letter.
    const QString decomposed = QStringLiteral("E\u0301tude");
    // Composed, the title starts with U+00C9, whose first UTF-8 byte C3 lies above z at 7A. Sorted
    // as written it would start with E at 45 and come before Fig. The result still holds the
    // decomposed spelling.
    EXPECT_EQ(Kelto_Release_GetWorkflows::sortedFullTitles({tag(1, decomposed, editor),
                                                            tag(2, QStringLiteral("Fig"), editor),
                                                            tag(3, QStringLiteral("z"), editor)}),
              (QStringList{QStringLiteral("Fig"), QStringLiteral("z"), decomposed}));
}

TEST(GetWorkflowsIntent, TitlesThatComposeAlikeOrderByTheirWrittenCodePointsWhateverTheReadOrder) {
    const QString composed = QStringLiteral("\u00C9clair");
    const QString decomposed = QStringLiteral("E\u0301clair");
    const QStringList expected{QStringLiteral("Bake"), decomposed, composed};
    // The composed title is read first here, so a stable sort without the second comparison would
    // leave it ahead of the decomposed one and miss the expected order.
    EXPECT_EQ(
        Kelto_Release_GetWorkflows::sortedFullTitles(
            {tag(1, composed, editor), tag(2, QStringLiteral("Bake"), editor), tag(3, decomposed, editor)}),
        expected);
    EXPECT_EQ(
        Kelto_Release_GetWorkflows::sortedFullTitles(
            {tag(3, decomposed, editor), tag(1, composed, editor), tag(2, QStringLiteral("Bake"), editor)}),
        expected);
}

TEST(GetWorkflowsIntent, IsCreatedForTheActiveWorkflows) {
    // Creating the intent reads no list, so this test needs neither a database nor a clock.
    EXPECT_EQ(Kelto_Release_GetWorkflows().workflowListType, WorkflowListType::active);
    const auto parameter = Kelto_Release_GetWorkflows::workflowListTypeParameter();
    // The raw value has to name the same case as the member checked above; the two defaults are
    // set in separate places.
    EXPECT_EQ(parameter.defaultValue, QStringLiteral("active"));
    EXPECT_EQ(parameter.title, QStringLiteral("Workflow list type"));
    EXPECT_EQ(
        parameter.description,
        QStringLiteral("Specify which list of workflows you want:\n\n- every tagged workflow\n- just the "
                       "workflows relevant to the currently active app\n- the always available workflows"));
    EXPECT_EQ(Kelto_Release_GetWorkflows::title(), QStringLiteral("Get Workflows"));
    const auto summary = Kelto_Release_GetWorkflows::parameterSummary();
    EXPECT_EQ(summary.key, QStringLiteral("intent.getWorkflows.parameterSummary"));
    EXPECT_EQ(summary.placeholders, QStringList{QStringLiteral("workflowListType")});
    EXPECT_EQ(summary.text, QStringLiteral("Get list of ${workflowListType} from Quillet"));
}

TEST(GetWorkflowsIntent, OnTheBusAListThatCannotBeReadIsAnErrorAndAnEmptyGroupAnEmptyList) {
    Concurrency::TestClockScope clock;
    using ListsOrFailure = Kelto_Release_GetWorkflows::ListsOrFailure;
    using ListFailure = Kelto_Release_GetWorkflows::ListFailure;
    const struct {
        // What the source answers, followed by what the bus must then give; the last row also
        // hands over its titles unsorted.
        ListsOrFailure lists;
        IntentOutcome expected;
    } rows[] = {
        {ListsOrFailure::failure(ListFailure::noFolderAccess),
         IntentOutcome::failure(Kelto_Release_GetWorkflows::failure(ListFailure::noFolderAccess))},
        {ListsOrFailure::failure(ListFailure::queryFailed),
         IntentOutcome::failure(Kelto_Release_GetWorkflows::failure(ListFailure::queryFailed))},
        {ListsOrFailure::success({}), IntentOutcome::success(QStringList())},
        {ListsOrFailure::success({tag(1, QStringLiteral("b"), editor), tag(2, QStringLiteral("A"), editor)}),
         IntentOutcome::success(QStringList{QStringLiteral("A"), QStringLiteral("b")})},
    };
    for (const auto& row : rows) {
        // Declared before the registry, so it outlives the handler, which holds a reference to it.
        QList<WorkflowListType> asked;
        Platform::AppIntents::IntentRegistry registry;
        registry.add(Kelto_Release_GetWorkflows::definition(
            [&](WorkflowListType type) -> Concurrency::Task<ListsOrFailure> {
                asked.append(type);
                co_return row.lists;
            }));
        // Asks for global because the handler falls back to active: the recorded type then shows
        // that the argument was really read.
        const auto task = registry.perform(QStringLiteral("GetWorkflows"), {QStringLiteral("global")});
        ASSERT_TRUE(task.isFinished());
        EXPECT_EQ(task.value(), row.expected);
        EXPECT_EQ(asked, QList<WorkflowListType>{WorkflowListType::global});
    }
    const auto noAccess = Kelto_Release_GetWorkflows::failure(ListFailure::noFolderAccess);
    const auto failed = Kelto_Release_GetWorkflows::failure(ListFailure::queryFailed);
    EXPECT_TRUE(noAccess.name.endsWith(QStringLiteral(".Error.NoFolderAccess")))
        << noAccess.name.toStdString();
    EXPECT_TRUE(noAccess.message.contains(QStringLiteral("no access to the Shortcuts folder")));
    EXPECT_TRUE(failed.name.endsWith(QStringLiteral(".Error.QueryFailed"))) << failed.name.toStdString();
}

namespace {

// The live sources over the application's own tag database and the application in front.
class LiveWorkflowListsTest : public ::testing::Test {
protected:
    LiveWorkflowListsTest() {
        // The members are already built when this body runs. The editor is put in front before the
        // notification manager is made over that workspace.
        m_workspace->setFrontmostApplication(
            Platform::FakeWorkspace::application(editor, QStringLiteral("Editor")));
        WorkspaceNotificationManager::setShared(std::make_shared<WorkspaceNotificationManager>(m_workspace));
        // As at start-up: the state follows the grant and every change of the tags.
        WorkflowStateManager::shared();
    }
    ~LiveWorkflowListsTest() override {
        // The body of a destructor runs before the members go, so the shared objects are reset
        // while the workspace and the environment still exist.
        resetSharedInstancesForTesting();
        WorkspaceNotificationManager::setShared(nullptr);
    }

    static QStringList liveTitles(WorkflowListType type) {
        // A default-constructed intent uses the live lists, so a read that failed shows here as an
        // empty list and not as an error.
        Kelto_Release_GetWorkflows intent;
        intent.workflowListType = type;
        return performed(intent);
    }
    // Goes to the database at every call once access is granted, which makes it the measure for
    // the cached titles further down.
    static Kelto_Release_GetWorkflows::ListsOrFailure checked(WorkflowListType type) {
        const auto task = Kelto_Release_GetWorkflows::liveCheckedWorkflowLists(type);
        EXPECT_TRUE(task.isFinished());
        return task.value();
    }
    static QStringList checkedTitles(WorkflowListType type) {
        const auto lists = checked(type);
        EXPECT_TRUE(lists.isSuccess());
        // On a failure the expectation above has marked the test as failed, and the empty list
        // avoids reading a value that is not there.
        return lists.isSuccess() ? Kelto_Release_GetWorkflows::sortedFullTitles(lists.value())
                                 : QStringList();
    }

    std::shared_ptr<Platform::FakeWorkspace> m_workspace = std::make_shared<Platform::FakeWorkspace>();
    TestSupport::ShortcutsTestEnvironment m_env;
};

} // namespace

TEST_F(LiveWorkflowListsTest, ReadTheTagsOfTheGroupBothWays) {
    ShortcutsLibraryBuilder library;
    const qint64 resize = library.addWorkflow(QStringLiteral("Resize"), {});
    const qint64 bake = library.addWorkflow(QStringLiteral("bake"), {});
    ASSERT_TRUE(publishGrantedLibrary(m_env, library));
    // One workflow gets two tags, in a submenu for the editor and at the top level for the viewer,
    // so it appears twice among the tagged titles, under different full titles.
    tagWorkflow(library, resize, editor, QStringLiteral("Tools"));
    tagWorkflow(library, resize, viewer);
    tagWorkflow(library, bake, std::nullopt);
    // Lets pending work finish, so the state that perform() reads has taken in the new tags.
    m_env.clock().runUntilIdle();

    // Both routes have to agree; the fixed lists after the loop rule out that they agree on a
    // wrong answer.
    for (const auto type : IntentEnumeration<WorkflowListType>::allCases()) {
        EXPECT_EQ(liveTitles(type), checkedTitles(type))
            << IntentEnumeration<WorkflowListType>::rawValue(type).toStdString();
    }
    EXPECT_EQ(checkedTitles(WorkflowListType::active), QStringList{QStringLiteral("Tools \u226B Resize")});
    EXPECT_EQ(checkedTitles(WorkflowListType::tagged),
              (QStringList{QStringLiteral("Resize"), QStringLiteral("Tools \u226B Resize"),
                           QStringLiteral("bake")}));
    EXPECT_EQ(checkedTitles(WorkflowListType::global), QStringList{QStringLiteral("bake")});
}

TEST_F(LiveWorkflowListsTest, WithoutAccessOnlyTheCheckedSourceSaysSo) {
    // The library is written but no access is granted, so the failure below comes from the access
    // check and not from a library that is not there.
    m_env.writeLibrary(ShortcutsLibraryBuilder());
    for (const auto type : IntentEnumeration<WorkflowListType>::allCases()) {
        EXPECT_EQ(liveTitles(type), QStringList()) << "inside the application the result is empty";
        ASSERT_TRUE(checked(type).isFailure());
        EXPECT_EQ(checked(type).error(), Kelto_Release_GetWorkflows::ListFailure::noFolderAccess);
    }
}

TEST_F(LiveWorkflowListsTest, AFailedQueryIsAFailureOnlyForTheCheckedSource) {
    ASSERT_TRUE(publishGrantedLibrary(m_env, ShortcutsLibraryBuilder()));
    // The same queries succeed while the table is there, so the failures after the drop come from
    // the dropped table alone.
    for (const auto type : IntentEnumeration<WorkflowListType>::allCases()) {
        EXPECT_TRUE(checked(type).isSuccess()) << "no tags is an empty group";
    }
    QuilletDB::shared().dbQueue()->write(
        [](DatabaseConnection& db) { db.execute(QStringLiteral("DROP TABLE workflow_tags")); });
    for (const auto type : IntentEnumeration<WorkflowListType>::allCases()) {
        // Nothing sets this empty result apart from a group without tags; that difference is what
        // the checked source adds.
        EXPECT_EQ(liveTitles(type), QStringList());
        ASSERT_TRUE(checked(type).isFailure());
        EXPECT_EQ(checked(type).error(), Kelto_Release_GetWorkflows::ListFailure::queryFailed);
    }
}

namespace {

QStringList keptTitles(WorkflowListType type) {
    const auto task = Kelto_Release_GetWorkflows::liveCheckedTitles(type);
    EXPECT_TRUE(task.isFinished());
    // ASSERT macros need a function returning void, so the failure is recorded by hand. The text
    // returned matches none of the expected titles, while an empty list could pass for an empty
    // group.
    if (!task.isFinished() || task.value().isFailure()) {
        ADD_FAILURE() << "no titles for "
                      << IntentEnumeration<WorkflowListType>::rawValue(type).toStdString();
        return {QStringLiteral("<failed>")};
    }
    return task.value().value();
}

Kelto_Release_GetWorkflows::ListFailure keptFailure(WorkflowListType type) {
    const auto task = Kelto_Release_GetWorkflows::liveCheckedTitles(type);
    EXPECT_TRUE(task.isFinished());
    EXPECT_TRUE(task.value().isFailure());
    // ListFailure{} is the first case, noFolderAccess, so on a success the returned value alone
    // could pass for missing access; the expectation above has already failed the test by then.
    return task.value().isFailure() ? task.value().error() : Kelto_Release_GetWorkflows::ListFailure{};
}

} // namespace

TEST_F(LiveWorkflowListsTest, KeptTitlesFollowTheTagsTheLibraryAndTheApplicationInFront) {
    ShortcutsLibraryBuilder library;
    const qint64 resize = library.addWorkflow(QStringLiteral("Resize"), {});
    const qint64 bake = library.addWorkflow(QStringLiteral("bake"), {});
    ASSERT_TRUE(publishGrantedLibrary(m_env, library));
    const WorkflowTag resizeTag = tagWorkflow(library, resize, editor);
    ASSERT_TRUE(resizeTag.id.has_value());
    m_env.clock().runUntilIdle();

    // Each step changes what one of the groups holds; every group is asked before and after it.
    const struct {
        const char* step;
        // The steps run in order and build on each other: the renamed title stays renamed, and the
        // last step deletes a tag with the viewer still in front. Reordering them needs new
        // expected lists.
        std::function<void()> change;
        QStringList tagged;
        QStringList active;
        QStringList global;
    } rows[] = {
        {"as tagged", [] {}, {QStringLiteral("Resize")}, {QStringLiteral("Resize")}, {}},
        {"a tag written",
         [&] { tagWorkflow(library, bake, std::nullopt); },
         {QStringLiteral("Resize"), QStringLiteral("bake")},
         {QStringLiteral("Resize")},
         {QStringLiteral("bake")}},
        {"a title changed in the library, as the folder watcher reports it",
         [&] {
             // The rename goes to the library itself; the refresh after it is what makes the kept
             // titles out of date.
             ShortcutsLibraryBuilder::renameWorkflow(m_env.libraryPath(), resize, QStringLiteral("Crop"));
             QuilletDB::shared().refreshShortcutsAttachment();
         },
         {QStringLiteral("Crop"), QStringLiteral("bake")},
         {QStringLiteral("Crop")},
         {QStringLiteral("bake")}},
        {"another application in front",
         [&] {
             // No tag changes here, so only the active group may differ: the viewer has no tags
             // and its list is empty.
             m_workspace->activate(Platform::FakeWorkspace::application(viewer, QStringLiteral("Viewer")));
             m_env.clock().runUntilIdle();
         },
         {QStringLiteral("Crop"), QStringLiteral("bake")},
         {},
         {QStringLiteral("bake")}},
        {"a tag deleted",
         [&] { QuilletDB::shared().deleteWorkflowTag(resizeTag.id.value_or(-1)); },
         {QStringLiteral("bake")},
         {},
         {QStringLiteral("bake")}},
    };
    for (const auto& row : rows) {
        row.change();
        EXPECT_EQ(keptTitles(WorkflowListType::tagged), row.tagged) << row.step;
        EXPECT_EQ(keptTitles(WorkflowListType::active), row.active) << row.step;
        EXPECT_EQ(keptTitles(WorkflowListType::global), row.global) << row.step;
        for (const auto type : IntentEnumeration<WorkflowListType>::allCases()) {
            // The second request may be answered from the cache and must still equal a fresh read.
            EXPECT_EQ(keptTitles(type), checkedTitles(type)) << row.step << ", asked again";
        }
    }
}

TEST_F(LiveWorkflowListsTest, KeptTitlesAreAnsweredWithoutAQueryUntilAChangeAndNeverWithoutAccess) {
    ShortcutsLibraryBuilder library;
    const qint64 resize = library.addWorkflow(QStringLiteral("Resize"), {});
    ASSERT_TRUE(publishGrantedLibrary(m_env, library));
    tagWorkflow(library, resize, std::nullopt);
    m_env.clock().runUntilIdle();
    for (const auto type : IntentEnumeration<WorkflowListType>::allCases()) {
        // Fills the cache for each group; a failure to read is recorded inside the helper.
        keptTitles(type);
    }

    // Behind the application's back: a query would fail now, but nothing told of a change.
    QuilletDB::shared().dbQueue()->write(
        [](DatabaseConnection& db) { db.execute(QStringLiteral("DROP TABLE workflow_tags")); });
    // The table is gone, so this title can only come from the cache, and the direct read below
    // confirms that a query fails.
    EXPECT_EQ(keptTitles(WorkflowListType::global), QStringList{QStringLiteral("Resize")});
    EXPECT_EQ(checked(WorkflowListType::global).error(),
              Kelto_Release_GetWorkflows::ListFailure::queryFailed);

    // A change of the library makes every group read afresh.
    QuilletDB::shared().refreshShortcutsAttachment();
    for (const auto type : IntentEnumeration<WorkflowListType>::allCases()) {
        // The old entries no longer fit the new change count, so the query runs and its failure is
        // answered instead of the outdated titles.
        EXPECT_EQ(keptFailure(type), Kelto_Release_GetWorkflows::ListFailure::queryFailed)
            << IntentEnumeration<WorkflowListType>::rawValue(type).toStdString();
    }
}

TEST_F(LiveWorkflowListsTest, KeptTitlesAreNeverAnsweredWithoutAccess) {
    ShortcutsLibraryBuilder library;
    const qint64 resize = library.addWorkflow(QStringLiteral("Resize"), {});
    ASSERT_TRUE(publishGrantedLibrary(m_env, library));
    tagWorkflow(library, resize, std::nullopt);
    m_env.clock().runUntilIdle();
    // The active group is left out because the only tag is global, and its list would be empty.
    for (const auto type : {WorkflowListType::tagged, WorkflowListType::global}) {
        EXPECT_EQ(keptTitles(type), QStringList{QStringLiteral("Resize")});
    }

    ShortcutsFolderAccess::shared().setBookmarkBase64(std::nullopt);
    ShortcutsFolderAccess::shared().setBookmarkURL(std::nullopt);
    m_env.clock().runUntilIdle();
    ASSERT_FALSE(ShortcutsFolderAccess::shared().isGranted());
    // The access check comes before the cache lookup, so the titles kept above are not reached.
    for (const auto type : IntentEnumeration<WorkflowListType>::allCases()) {
        EXPECT_EQ(keptFailure(type), Kelto_Release_GetWorkflows::ListFailure::noFolderAccess)
            << IntentEnumeration<WorkflowListType>::rawValue(type).toStdString();
    }
}
