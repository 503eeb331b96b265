/*
 * Drives the tagged-workflow queries against a library built in the test and published as granted,
 * with tags written through QuilletDB. A test that needs tags builds the library, grants it and
 * then tags, since a tag carries the primary key by which the queries join it to a library row.
 * Results are read through the get functions, where a failure looks like an empty list, and
 * through the read functions, where it is nullopt. The captured log tells a silent empty answer
 * from a failed one, and the test clock runs the queued change handling. The sort is also checked
 * alone, without a database.
 */
#include <algorithm>

#include <QDir>
#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "DatabaseSetup/QuilletDB/QuilletDB.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "DatabaseSetup/WorkflowDatabaseManager.h"
#include "Platform/UnifiedLog/LogCapture.h"
#include "State/Testing/GrantedLibrary.h"
#include "State/Testing/SharedInstancesTesting.h"
#include "TestSupport/ShortcutsTestEnvironment.h"

using TestSupport::ShortcutsLibraryBuilder;

namespace {

const QString editor = QStringLiteral("com.example.editor");

// Keeps order and duplicates, so comparing the result with a literal list checks the sorting as
// well as the selection.
QStringList titlesOf(const QList<TaggedWorkflow>& workflows) {
    QStringList titles;
    for (const TaggedWorkflow& workflow : workflows) {
        titles.append(workflow.title);
    }
    return titles;
}

class WorkflowDatabaseManagerTest : public ::testing::Test {
protected:
    // GoogleTest calls this before it destroys the fixture, so the shared instances go while m_env
    // and m_log still exist. Without the reset the next test would meet this test's manager, with
    // its counter and its hold on the old tag database.
    void TearDown() override { resetSharedInstancesForTesting(); }

    WorkflowDatabaseManager& manager() { return WorkflowDatabaseManager::shared(); }

    // ASSERT_TRUE needs a function returning void, and a failure leaves only this helper: the
    // calling test runs on.
    void grantWith(const ShortcutsLibraryBuilder& library) {
        ASSERT_TRUE(publishGrantedLibrary(m_env, library));
    }

    // Takes key and identifier separately, so a tag can name a workflow that the library does not
    // hold. A target of nullopt makes the tag global. The returned id is the tag's own, not the
    // workflow's, and is dereferenced unchecked, so the write has to succeed.
    qint64 addTag(qint64 workflowPK, const QString& workflowID, std::optional<QString> target,
                  std::optional<QString> submenu = std::nullopt) {
        // One fixed instant fills both time fields, so the stored rows do not depend on when the
        // test runs.
        const QDateTime now(QDate(2025, 5, 6), QTime(7, 8, 9), QTimeZone::utc());
        return *QuilletDB::shared()
                    .createWorkflowTag({std::nullopt, workflowID, workflowPK, std::move(target),
                                        std::move(submenu), now, now})
                    .id;
    }

    // Copies the identifier from the library row, so key and identifier agree. The workflow must
    // already have been added to the builder.
    qint64 tagWorkflow(const ShortcutsLibraryBuilder& library, qint64 workflowPK,
                       std::optional<QString> target, std::optional<QString> submenu = std::nullopt) {
        return addTag(workflowPK, library.row(workflowPK).workflowID, std::move(target), std::move(submenu));
    }

    TestSupport::ShortcutsTestEnvironment m_env;
    Platform::UnifiedLog::LogCapture m_log;
};

} // namespace

TEST_F(WorkflowDatabaseManagerTest, TitlesSortByCodePointsAndTagsOfDeletedWorkflowsAreInNoList) {
    ShortcutsLibraryBuilder library;
    // Added in an order that differs from the expected one, so a list left unsorted cannot pass.
    const qint64 apple = library.addWorkflow(QStringLiteral("apple"), {});
    const qint64 zebra = library.addWorkflow(QStringLiteral("Zebra"), {});
    const qint64 mango = library.addWorkflow(QStringLiteral("Mango"), {});
    // "Éclair" written decomposed: only after NFC does it sort after the ASCII titles.
    const qint64 eclair = library.addWorkflow(QStringLiteral("E\u0301clair"), {});
    grantWith(library);
    for (const qint64 workflow : {apple, zebra, mango, eclair}) {
        tagWorkflow(library, workflow, editor);
    }
    // No library row has the key 99 or 98, so the inner join drops both tags. One is aimed at the
    // editor and one is global, which puts a dangling tag in the way of the application list, the
    // global list and the full list.
    addTag(99, QStringLiteral("DELETED-WORKFLOW"), editor);
    addTag(98, QStringLiteral("DELETED-GLOBAL"), std::nullopt);

    // Capitals come before small letters by code point: M is U+004D, Z is U+005A and a is U+0061.
    // The composed É is U+00C9 and comes last, while the stored form begins with E, U+0045, and
    // would come first.
    const QStringList expected{QStringLiteral("Mango"), QStringLiteral("Zebra"), QStringLiteral("apple"),
                               QStringLiteral("E\u0301clair")};
    const QList<TaggedWorkflow> forEditor = manager().getWorkflowsFor(editor);
    EXPECT_EQ(titlesOf(forEditor), expected);
    EXPECT_EQ(titlesOf(manager().getAllTaggedWorkflows()), expected);
    EXPECT_TRUE(manager().getGlobalWorkflows().isEmpty());
    // The target in the listed workflow is the identifier asked for, and a tag stored without a
    // submenu lists none.
    EXPECT_EQ(forEditor.first(), (TaggedWorkflow{mango, library.row(mango).workflowID,
                                                 QStringLiteral("Mango"), editor, std::nullopt}));
    EXPECT_TRUE(manager().getWorkflowsFor(QStringLiteral("COM.EXAMPLE.EDITOR")).isEmpty())
        << "the identifier is compared as passed";
    // A tag whose workflow is gone is no error: the join leaves it out without a failure line.
    EXPECT_TRUE(m_log.messages("WorkflowDatabaseManager").filter(QStringLiteral("Failed")).isEmpty());
}

// Calls the sort directly on values made by hand. The ids record the input position, so the two
// entries titled "Same" can be told apart afterwards.
TEST(WorkflowDatabaseManagerSort, ComparesCodePointsAndKeepsTheOrderOfEqualTitles) {
    const auto workflow = [](qint64 id, const QString& title) {
        return TaggedWorkflow{id, QString(), title, QString(), std::nullopt};
    };
    // U+FF21 is one UTF-16 unit above the surrogates that encode U+1F600; by code point it is below.
    QList<TaggedWorkflow> workflows{
        workflow(1, QStringLiteral("Same")),   workflow(2, QStringLiteral("apple")),
        workflow(3, QStringLiteral("Same")),   workflow(4, QString::fromUcs4(U"\U0001F600")),
        workflow(5, QStringLiteral("\uFF21")), workflow(6, QStringLiteral("Zebra"))};
    // U+1F600 is stored as D83D DE00, so comparing UTF-16 units would put workflow 4 before
    // workflow 5 (FF21). By code point the order is S (53), Z (5A), a (61), FF21, 1F600, which
    // gives 1, 3, 6, 2, 5, 4, with 1 before 3 because equal titles keep their input order.
    WorkflowDatabaseManager::sortByTitle(workflows);
    QList<qint64> order;
    for (const TaggedWorkflow& sorted : workflows) {
        order.append(sorted.id);
    }
    EXPECT_EQ(order, (QList<qint64>{1, 3, 6, 2, 5, 4}));
}

// The two rules for equal titles give opposite orders for this pair, so each list shows which rule
// it uses.
TEST_F(WorkflowDatabaseManagerTest, TitlesEqualAfterNormalisationKeepAStableOrderInEachList) {
    ShortcutsLibraryBuilder library;
    // One title, composed and decomposed: equal after NFC, different as stored ("E" sorts before "É").
    const qint64 composed = library.addWorkflow(QStringLiteral("\u00C9clair"), {});
    const qint64 decomposed = library.addWorkflow(QStringLiteral("E\u0301clair"), {});
    grantWith(library);
    // For both targets the composed title is tagged first. Result order therefore gives composed
    // then decomposed, and stored-text order gives the reverse, because E (U+0045) is below É
    // (U+00C9).
    for (const std::optional<QString>& target : {std::optional<QString>(), std::optional<QString>(editor)}) {
        tagWorkflow(library, composed, target);
        tagWorkflow(library, decomposed, target);
    }
    const auto idsOf = [](const QList<TaggedWorkflow>& workflows) {
        QList<qint64> ids;
        for (const TaggedWorkflow& workflow : workflows) {
            ids.append(workflow.id);
        }
        return ids;
    };
    EXPECT_EQ(idsOf(manager().getWorkflowsFor(editor)), (QList<qint64>{composed, decomposed}))
        << "an application's list keeps the order the tags were stored in";
    EXPECT_EQ(idsOf(manager().getGlobalWorkflows()), (QList<qint64>{decomposed, composed}));
    // Each workflow has a global and an editor tag and so appears twice. Ordering by stored title
    // brings the two entries of one workflow together.
    EXPECT_EQ(idsOf(manager().getAllTaggedWorkflows()),
              (QList<qint64>{decomposed, decomposed, composed, composed}));
    // Left as read for a caller that sorts by another key: the same rows, in no promised order.
    const auto asRead = manager().readAllTaggedWorkflows(WorkflowDatabaseManager::Order::asRead);
    ASSERT_TRUE(asRead);
    QList<qint64> readIDs = idsOf(*asRead);
    // Sorting the ids takes the unpromised row order out of the comparison; what remains is that
    // the same four rows were read.
    std::sort(readIDs.begin(), readIDs.end());
    EXPECT_EQ(readIDs, (QList<qint64>{composed, composed, decomposed, decomposed}));
}

// The id in a listed workflow is the workflow's key, not the tag's, so it does not identify an
// entry within a list.
TEST_F(WorkflowDatabaseManagerTest, OneWorkflowUnderTwoSubmenusIsListedTwiceWithOneID) {
    ShortcutsLibraryBuilder library;
    const qint64 workflow = library.addWorkflow(QStringLiteral("Resize Image"), {});
    grantWith(library);
    tagWorkflow(library, workflow, editor, QStringLiteral("One"));
    tagWorkflow(library, workflow, editor, QStringLiteral("Two"));

    const QList<TaggedWorkflow> forEditor = manager().getWorkflowsFor(editor);
    ASSERT_EQ(forEditor.size(), 2);
    EXPECT_EQ(forEditor[0].id, workflow);
    EXPECT_EQ(forEditor[1].id, workflow);
    // Both entries have the same title, so the test leaves open which submenu comes first.
    EXPECT_NE(forEditor[0].submenu, forEditor[1].submenu);
}

TEST_F(WorkflowDatabaseManagerTest, TargetsAndSubmenusMapToTheListedWorkflow) {
    ShortcutsLibraryBuilder library;
    const qint64 workflow = library.addWorkflow(QStringLiteral("Resize Image"), {});
    grantWith(library);
    // A row gives what is stored in the tag and what the lists should show for it. A missing
    // target and an empty one are both listed with the empty text, but only the missing one counts
    // as global, hence the separate flag.
    const struct {
        std::optional<QString> target;
        std::optional<QString> storedSubmenu;
        std::optional<QString> listedSubmenu;
        bool global;
        QString listedTarget;
    } cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, true, QString()},
        {std::nullopt, QStringLiteral("  Tools \n"), QStringLiteral("Tools"), true, QString()},
        {std::nullopt, QStringLiteral(" \t "), std::nullopt, true, QString()},
        {QString(), std::nullopt, std::nullopt, false, QString()},
        {editor, QStringLiteral("Images"), QStringLiteral("Images"), false, editor},
    };
    for (const auto& testCase : cases) {
        addTag(workflow, library.row(workflow).workflowID, testCase.target, testCase.storedSubmenu);
        const TaggedWorkflow expected{workflow, library.row(workflow).workflowID,
                                      QStringLiteral("Resize Image"), testCase.listedTarget,
                                      testCase.listedSubmenu};
        const QString name = testCase.storedSubmenu.value_or(QStringLiteral("(none)"));
        EXPECT_EQ(manager().getAllTaggedWorkflows(), QList<TaggedWorkflow>{expected}) << name.toStdString();
        EXPECT_EQ(manager().getGlobalWorkflows().size(), testCase.global ? 1 : 0) << name.toStdString();
        // An optional without a value does not equal QString(), so one entry is expected only in
        // the case that stores an empty target. Global tags must not turn up under the empty
        // identifier.
        EXPECT_EQ(manager().getWorkflowsFor(QString()).size(), testCase.target == QString() ? 1 : 0)
            << name.toStdString();
        // Empties the table so that the next case can compare the full list with a single entry.
        QuilletDB::shared().dbQueue()->write(
            [](DatabaseConnection& db) { db.execute(QStringLiteral("DELETE FROM workflow_tags")); });
    }
}

TEST_F(WorkflowDatabaseManagerTest, ARowThatCannotBeReadIsSkippedWithAWarningNamingItsTag) {
    ShortcutsLibraryBuilder library;
    const qint64 named = library.addWorkflow(QStringLiteral("Word Count"), {});
    // A library row with key 7 and no title: the join finds it, but reading its title fails.
    library.addRow({7, std::nullopt, QStringLiteral("NAMELESS"), 0, std::nullopt});
    grantWith(library);
    tagWorkflow(library, named, editor);
    const qint64 nameless = addTag(7, QStringLiteral("NAMELESS"), editor);

    EXPECT_EQ(titlesOf(manager().getWorkflowsFor(editor)), QStringList{QStringLiteral("Word Count")});
    // The warning names the tag's id rather than the workflow's key 7. The colon after the number
    // keeps one id from matching a longer one that begins with the same digits.
    const QStringList warnings =
        m_log.messages("WorkflowDatabaseManager")
            .filter(QStringLiteral("Skipped tagged workflow with tag ID %1: ").arg(nameless));
    EXPECT_EQ(warnings.size(), 1);
}

TEST_F(WorkflowDatabaseManagerTest, WithoutAccessEveryQueryIsEmptyAtOnceAndSilently) {
    ShortcutsLibraryBuilder library;
    const qint64 workflow = library.addWorkflow(QStringLiteral("Word Count"), {});
    grantWith(library);
    tagWorkflow(library, workflow, std::nullopt);
    // Shows that the tag is listed while access lasts, so the empty answers below come from the
    // lost grant.
    ASSERT_EQ(manager().getGlobalWorkflows().size(), 1);

    ShortcutsFolderAccess::shared().setBookmarkBase64(std::nullopt);
    ShortcutsFolderAccess::shared().setBookmarkURL(std::nullopt);
    // Lets the reactions to the lost grant run before the log is cleared, so that their lines are
    // not taken for lines of the queries.
    m_env.clock().runUntilIdle();
    // With the queue still open, the silence below must come from the access check. A missing
    // queue would be logged as a failure.
    ASSERT_NE(QuilletDB::shared().dbQueue(), nullptr) << "losing the grant leaves the queue open";
    m_log.clear();
    EXPECT_TRUE(manager().getWorkflowsFor(editor).isEmpty());
    EXPECT_TRUE(manager().getGlobalWorkflows().isEmpty());
    EXPECT_TRUE(manager().getAllTaggedWorkflows().isEmpty());
    EXPECT_TRUE(m_log.messages("WorkflowDatabaseManager").isEmpty());
    EXPECT_EQ(manager().readGlobalWorkflows(), QList<TaggedWorkflow>()) << "no access is no failure";
}

TEST_F(WorkflowDatabaseManagerTest, AFailedQueryIsLoggedAndAnswersTheEmptyList) {
    grantWith(ShortcutsLibraryBuilder());
    // Access stays granted and the queue stays open, so the queries get as far as the database and
    // fail there.
    QuilletDB::shared().dbQueue()->write(
        [](DatabaseConnection& db) { db.execute(QStringLiteral("DROP TABLE workflow_tags")); });
    m_log.clear();

    EXPECT_TRUE(manager().getWorkflowsFor(editor).isEmpty());
    EXPECT_TRUE(manager().getGlobalWorkflows().isEmpty());
    EXPECT_TRUE(manager().getAllTaggedWorkflows().isEmpty());
    EXPECT_EQ(manager().readWorkflowsFor(editor), std::nullopt) << "the export tells a failure from no tags";
    EXPECT_EQ(manager().readGlobalWorkflows(), std::nullopt);
    const QStringList lines = m_log.messages("WorkflowDatabaseManager");
    const QStringList expected{QStringLiteral("Failed to get workflows for app com.example.editor: "),
                               QStringLiteral("Failed to get global workflows: "),
                               QStringLiteral("Failed to get all tagged workflows: ")};
    // Three get calls and two read calls log one line each, five in all; the loop checks the first
    // three. A fatal assertion is needed because the loop indexes into lines.
    ASSERT_EQ(lines.size(), expected.size() + 2);
    for (qsizetype index = 0; index < expected.size(); ++index) {
        // Each line carries the database's error after the message.
        EXPECT_TRUE(lines[index].startsWith(expected[index]) &&
                    lines[index].contains(QStringLiteral("workflow_tags")))
            << lines[index].toStdString();
    }
}

TEST_F(WorkflowDatabaseManagerTest, EveryHandledChangeOfTheTagDatabaseCountsOnce) {
    ShortcutsLibraryBuilder library;
    const qint64 workflow = library.addWorkflow(QStringLiteral("Word Count"), {});
    grantWith(library);
    // The manager observes the tag database from its construction on, so it has to exist before
    // the first write. The count is taken as a base because setting up the library may already
    // have raised it.
    const qint64 before = manager().taggedWorkflowsDidChange();
    QSignalSpy counter(&manager(), &WorkflowDatabaseManager::taggedWorkflowsDidChangeChanged);

    const qint64 tag = tagWorkflow(library, workflow, editor);
    EXPECT_EQ(counter.count(), 0) << "the change is handled in a following main-thread turn";
    m_env.clock().runUntilIdle();
    EXPECT_EQ(manager().taggedWorkflowsDidChange(), before + 1);

    // Deleting and creating without running the clock in between leaves both signals waiting for
    // the same turn.
    QuilletDB::shared().deleteWorkflowTag(tag);
    tagWorkflow(library, workflow, std::nullopt);
    m_env.clock().runUntilIdle();
    EXPECT_EQ(manager().taggedWorkflowsDidChange(), before + 2) << "two writes in one turn are one change";
    EXPECT_EQ(counter.count(), 2);
    EXPECT_EQ(m_log.messages("WorkflowDatabaseManager")
                  .filter(QStringLiteral("Database change detected and observers notified"))
                  .size(),
              2);
}
