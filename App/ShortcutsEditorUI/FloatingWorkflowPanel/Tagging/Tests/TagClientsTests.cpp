/*
 * Tests the tag editor's clients against a real tag database in a temporary Shortcuts environment,
 * then the tagging reducer on top of them. The fixture builds a library with two workflows and a
 * fixed catalogue of applications; a test calls grant() to give access to that library, and one
 * leaves it out on purpose. Clients, menu lists and export store meet in process-wide shared
 * instances, so the teardown resets these after every test.
 */
#include <functional>
#include <future>
#include <memory>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "DatabaseSetup/QuilletDB/QuilletDB.h"
#include "DatabaseSetup/QuilletDB/QuilletDBError.h"
#include "DatabaseSetup/WorkflowDatabaseManager.h"
#include "Intents/InstalledAppCatalogue.h"
#include "PasteboardDataExchange/DataExportStore.h"
#include "Platform/UnifiedLog/LogCapture.h"
#include "Plinth/CustomProtocols/ErrorException.h"
#include "Reducer/Testing/TestStore.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/Tagging/EditorWorkflowClient.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/Tagging/InstalledAppsDependency.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/Tagging/QuilletDBClient.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/Tagging/TagSorter.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/Tagging/WorkflowTaggingFeature.h"
#include "State/Testing/GrantedLibrary.h"
#include "State/Testing/SharedInstancesTesting.h"
#include "TestSupport/PermissionChecks.h"
#include "TestSupport/ShortcutsTestEnvironment.h"

using namespace Qt::StringLiterals;
using TestSupport::ShortcutsLibraryBuilder;

namespace {

const QString editor = QStringLiteral("org.gnome.texteditor");

// The Shortcuts editor in front, showing this workflow.
Concurrency::Task<std::optional<QString>> editorShowing(QString workflowID) {
    // The identifier is taken by value, so the coroutine owns it whenever its body runs.
    co_return workflowID;
}

// Builds a tag as it is before storing: without an id, and with one fixed time for both dates, so
// that two tags made from the same arguments compare equal.
WorkflowTag newTag(const QString& workflowID, qint64 workflowPK, std::optional<QString> target,
                   std::optional<QString> submenu) {
    const QDateTime at(QDate(2025, 5, 6), QTime(7, 8, 9), QTimeZone::utc());
    return {std::nullopt, workflowID, workflowPK, std::move(target), std::move(submenu), at, at};
}

class TagClientsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The keys that addWorkflow() returns are kept, because a tag carries the workflow's key
        // besides its identifier.
        m_resize = m_library.addWorkflow(QStringLiteral("Resize Image"), {});
        m_count = m_library.addWorkflow(QStringLiteral("Word Count"), {});
        // Display names decide the sort order and the expected actions, so the catalogue is
        // replaced by a known one instead of the machine's applications.
        InstalledAppCatalogue::setShared(std::make_shared<InstalledAppCatalogue>(
            [] {
                return QList<InstalledApp>{
                    InstalledApp(editor, QStringLiteral("Text Editor")),
                    InstalledApp(QStringLiteral("dev.zed.Zed"), QStringLiteral("Zed")),
                    InstalledApp(QStringLiteral("org.apple.tree"), QStringLiteral("apple")),
                    InstalledApp(QStringLiteral("org.example.files"), QStringLiteral("Files")),
                    // Decomposed: NFC makes "É" (U+00C9), which sorts after every ASCII letter.
                    InstalledApp(QStringLiteral("org.example.etude"), QStringLiteral("E\u0301tude")),
                };
            },
            [] { return QList<InstalledApp>{}; }));
    }
    void TearDown() override {
        // Takes the fixed catalogue out again, so that later tests do not see it.
        InstalledAppCatalogue::setShared(nullptr);
        resetSharedInstancesForTesting();
    }

    // ASSERT_TRUE returns from the enclosing function, which is why this helper has to be void.
    void grant() { ASSERT_TRUE(publishGrantedLibrary(m_env, m_library)); }
    QString idOf(qint64 workflowPK) const { return m_library.row(workflowPK).workflowID; }

    TestSupport::ShortcutsTestEnvironment m_env;
    ShortcutsLibraryBuilder m_library;
    qint64 m_resize = 0;
    qint64 m_count = 0;
    // Can be made before grant(), because the live functions look up the shared database only when
    // they are called.
    QuilletDBClient m_client = QuilletDBClientKey::liveValue();
};

} // namespace

TEST_F(TagClientsTest, WorkflowInfoIsTheLibrarysRowAndAnUnknownIdentifierIsNoFailure) {
    grant();
    EXPECT_EQ(m_client.getWorkflowInfo(idOf(m_count)), (WorkflowInfo{m_count, QStringLiteral("Word Count")}));
    EXPECT_EQ(m_client.getWorkflowInfo(QStringLiteral("NOT-IN-THE-LIBRARY")), std::nullopt);
}

TEST_F(TagClientsTest, WithoutFolderAccessEveryOperationFailsWithConnectionFailed) {
    // The library is written but not granted, so the files exist and the failures below come from
    // the missing access alone.
    m_env.writeLibrary(m_library);
    // Reading tags and deleting one are called twice in a row, since the first call only returns
    // the work. The test accepts the error from either step.
    const std::function<void()> operations[] = {
        [this] { m_client.getWorkflowInfo(idOf(m_resize)); },
        [this] { m_client.getWorkflowTags(idOf(m_resize))(); },
        [this] { m_client.workflowTagExists(idOf(m_resize), std::nullopt, std::nullopt); },
        [this] { m_client.createWorkflowTag(newTag(idOf(m_resize), m_resize, std::nullopt, std::nullopt)); },
        [this] { m_client.deleteWorkflowTag(1)(); },
    };
    for (size_t index = 0; index < std::size(operations); ++index) {
        try {
            operations[index]();
            // Records the failure without leaving the loop, so one run reports on all the
            // operations.
            ADD_FAILURE() << "operation " << index << " succeeded without folder access";
        } catch (const ErrorException& error) {
            EXPECT_EQ(error.error(), toError(QuilletDBError::connectionFailed)) << "operation " << index;
        }
    }
}

TEST_F(TagClientsTest, ExistenceTellsNullFromEmptyAndDoesNotTrimOrFoldCase) {
    grant();
    const QString resize = idOf(m_resize);
    const QString count = idOf(m_count);
    // The first workflow gets three rows: absent target with empty submenu, empty target with
    // absent submenu, and the editor with "Tools". The second gets one row with both absent. No
    // row has both fields empty.
    m_client.createWorkflowTag(newTag(resize, m_resize, std::nullopt, QString()));
    m_client.createWorkflowTag(newTag(resize, m_resize, QString(), std::nullopt));
    m_client.createWorkflowTag(newTag(resize, m_resize, editor, QStringLiteral("Tools")));
    m_client.createWorkflowTag(newTag(count, m_count, std::nullopt, std::nullopt));

    // The two "both" cases on the first workflow match each field in some row but never in the
    // same one, so they must be false. The second workflow holds the both-absent row, so the same
    // question is true there, which also shows that the search keeps to one workflow.
    const struct {
        const char* name;
        QString workflowID;
        std::optional<QString> target;
        std::optional<QString> submenu;
        bool exists;
    } cases[] = {
        {"both absent: only NULL and NULL match", resize, std::nullopt, std::nullopt, false},
        {"absent target, empty submenu", resize, std::nullopt, QString(), true},
        {"empty target, absent submenu", resize, QString(), std::nullopt, true},
        {"both empty", resize, QString(), QString(), false},
        {"both absent on the workflow that has them", count, std::nullopt, std::nullopt, true},
        {"exact", resize, editor, QStringLiteral("Tools"), true},
        {"surrounding spaces", resize, editor, QStringLiteral(" Tools "), false},
        {"submenu case", resize, editor, QStringLiteral("tools"), false},
        {"target case", resize, QStringLiteral("Org.Gnome.TextEditor"), QStringLiteral("Tools"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m_client.workflowTagExists(c.workflowID, c.target, c.submenu), c.exists) << c.name;
    }
}

TEST_F(TagClientsTest, AWriteThroughTheClientReachesTheMenuListsAndEmptiesTheExportCacheAtOnce) {
    grant();
    auto& lists = WorkflowDatabaseManager::shared();
    // Not used by name again, but it has to live through the write: the invalidation message
    // counted below is logged under its name.
    const auto exportStore = DataExportStore::create(
        QStringLiteral("co.ferrowin.Quillet"),
        {[] { return true; },
         [] {
             return DataExportDependencies::FrontmostApplication{editor, QStringLiteral("Text Editor")};
         },
         [&lists](const QString& bundleID) { return lists.readWorkflowsFor(bundleID); },
         [&lists] { return lists.readGlobalWorkflows(); }});
    Platform::UnifiedLog::LogCapture log;
    // Watches from before the write, so the count covers the creation as well as the deletion.
    QSignalSpy changes(&QuilletDB::shared(), &QuilletDB::taggedWorkflowsDidChangeChanged);

    const WorkflowTag stored =
        m_client.createWorkflowTag(newTag(idOf(m_count), m_count, editor, std::nullopt));
    // The id is dereferenced for the deletion below, so the test stops here without one.
    ASSERT_TRUE(stored.id.has_value());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(log.messages("DataExportStore")
                  .count(QStringLiteral("Export cache invalidated - cleared all cached exports")),
              1);
    // Asks the manager with no reload in between, which is what shows that the menu follows the
    // write at once.
    const auto listed = lists.getWorkflowsFor(editor);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.first().title, QStringLiteral("Word Count"));
    // The whole tag is compared, so what createWorkflowTag() returned must equal what a fresh read
    // gives, the id and the dates included.
    EXPECT_EQ(m_client.getWorkflowTags(idOf(m_count))(), std::vector<WorkflowTag>{stored});
    // As the panel reads them, on another thread.
    EXPECT_EQ(std::async(std::launch::async, m_client.getWorkflowTags(idOf(m_count))).get(),
              std::vector<WorkflowTag>{stored});

    // As the panel deletes: the write on another thread, then the change told on this one.
    std::async(std::launch::async, m_client.deleteWorkflowTag(*stored.id)).get();
    // The deletion has finished by now, because get() waits for it, and still no second change has
    // been signalled.
    EXPECT_EQ(changes.count(), 1) << "told only by the main thread";
    m_client.workflowTagDeleted(*stored.id);
    EXPECT_EQ(changes.count(), 2);
    // Checked after the notification and not before, since until then the menu lists have not been
    // told of the deletion.
    EXPECT_TRUE(lists.getWorkflowsFor(editor).isEmpty());
    EXPECT_TRUE(m_client.getWorkflowTags(idOf(m_count))().empty());
}

TEST_F(TagClientsTest, GlobalTagsComeFirstThenAppTagsByDisplayNameInComposedCodePointOrder) {
    // Each tag is named by its workflow identifier, which only tells them apart here.
    const auto tag = [](const char* name, std::optional<QString> target,
                        std::optional<QString> submenu = {}) {
        // The key 1 is arbitrary: these tags are only sorted, never stored.
        return newTag(QString::fromUtf8(name), 1, std::move(target), std::move(submenu));
    };
    // Deliberately out of order, with pairs that share a sort key: two global tags, two targets
    // without an installed application and two tags for the same application. Such pairs show
    // whether the sort is stable.
    const std::vector<WorkflowTag> input{
        tag("zed", QStringLiteral("dev.zed.Zed")),
        tag("global", std::nullopt),
        tag("apple", QStringLiteral("org.apple.tree")),
        tag("uninstalled", QStringLiteral("com.example.gone")),
        tag("files", QStringLiteral("org.example.files")),
        tag("etude", QStringLiteral("org.example.etude")),
        tag("global-empty", QString()),
        tag("spaces", QStringLiteral("  ")),
        tag("zed-tools", QStringLiteral("dev.zed.Zed"), QStringLiteral("Tools")),
    };
    // Reduces a sorted list to its identifiers, so that a failure prints a readable order.
    const auto names = [](const std::vector<WorkflowTag>& tags) {
        QStringList result;
        for (const auto& t : tags) {
            result.append(t.workflowID);
        }
        return result;
    };
    const TagSorter sorter = TagSorterKey::liveValue();
    // After the two global tags the names run "Files", "Global (All Apps)" twice, "Zed" twice,
    // "apple", "Étude". By code point F is 46, G 47, Z 5A, a 61 and É C9 in hexadecimal. Left
    // decomposed, the last would begin with a plain E, 45, and come before "Files".
    EXPECT_EQ(names(sorter.sort(input)),
              QStringList({u"global"_s, u"global-empty"_s, u"files"_s, u"uninstalled"_s, u"spaces"_s,
                           u"zed"_s, u"zed-tools"_s, u"apple"_s, u"etude"_s}));
    // An empty list is sorted like any other and stays empty.
    EXPECT_TRUE(sorter.sort({}).empty());

    EXPECT_TRUE(input[6].isGlobal());
    // A target of two spaces is not global, though it is displayed under the global name. That is
    // why "spaces" stands among the applications at G and not at the top with the real global
    // tags.
    EXPECT_FALSE(input[7].isGlobal());
    EXPECT_EQ(input[7].targetAppName(), QStringLiteral("Global (All Apps)"));
}

TEST_F(TagClientsTest, TheTestSorterOrdersStablyByWorkflowIdentifier) {
    // The submenu is not part of the test sorter's key; it only tells the two "b" tags apart in
    // the result.
    const auto tag = [](const char* workflowID, const char* submenu) {
        return newTag(QString::fromUtf8(workflowID), 1, std::nullopt, QString::fromUtf8(submenu));
    };
    const std::vector<WorkflowTag> sorted =
        TagSorterKey::testValue().sort({tag("b", "1"), tag("B", "2"), tag("a", "3"), tag("b", "4")});
    // "B" is 42 in hexadecimal, "a" 61 and "b" 62, so the capital comes first, and the two "b"
    // tags keep their input order, 1 before 4.
    EXPECT_EQ(sorted, (std::vector<WorkflowTag>{tag("B", "2"), tag("a", "3"), tag("b", "1"), tag("b", "4")}));
}

TEST_F(TagClientsTest, TheTagEditorsSaveOverTheLiveClientsIsListedForItsApplicationAtOnce) {
    using namespace WorkflowTaggingFeature;
    grant();
    const QString count = idOf(m_count);
    const InstalledApp textEditor(editor, QStringLiteral("Text Editor"));
    // Only the clients are live. The store still checks every state change and every action the
    // effects send back, so the steps below must name each of them in order.
    Reducer::TestStore<State, Action> store({}, reduce, [count](Reducer::DependencyValues& values) {
        values.set<QuilletDBClientKey>(QuilletDBClientKey::liveValue());
        values.set<InstalledAppsDependencyKey>(InstalledAppsDependencyKey::liveValue());
        values.set<TagSorterKey>(TagSorterKey::liveValue());
        // The feature asks which workflow the editor shows before it writes. This answer names the
        // workflow being tagged, so the save goes ahead.
        values.set<EditorWorkflowClientKey>({[count] { return editorShowing(count); }});
    });
    store.send(LoadInitialData{count}, [&](State& state) {
        state.isLoading = true;
        state.workflowID = count;
    });
    // The same live list that the load reads, needed to state the expected action in full.
    const QList<InstalledApp> apps = InstalledApp::installedApps();
    // The empty list says that the workflow has no tags yet, and the final false that the database
    // can be written.
    store.receive(InitialDataLoaded{count, {}, apps, m_count, false}, [&](State& state) {
        state.availableApps = apps;
        state.workflowPK = m_count;
        state.isLoading = false;
    });
    // The form is opened before an application is chosen, as a user would do it, and both stay set
    // until the save succeeds.
    store.send(StartAddingTag{}, [](State& state) { state.isAddingNewTag = true; });
    store.send(SetSelectedApp{textEditor}, [&](State& state) { state.selectedApp = textEditor; });
    // Only the loading flag changes at first; the form stays open until the result has been
    // received.
    store.send(SaveNewTag{count}, [](State& state) { state.isLoading = true; });

    // The write has happened before the result reaches the feature: the menu's read sees it.
    const auto listed = WorkflowDatabaseManager::shared().getWorkflowsFor(editor);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.first().workflowID, count);
    // The new tag's id and dates are given during the write, so they are read back from the
    // database to state the expected action.
    const std::vector<WorkflowTag> stored = m_client.getWorkflowTags(count)();
    // The elements are read by index from here on, so a wrong size ends the test first.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].targetBundleID, editor);
    // No submenu was entered, and it is stored as absent, not as an empty text.
    EXPECT_EQ(stored[0].submenu, std::nullopt);
    // The result puts the tag into the list, closes the form and drops the chosen application, so
    // the next tag starts afresh.
    store.receive(TagCreated{stored[0]}, [&](State& state) {
        state.currentTags = stored;
        state.isAddingNewTag = false;
        state.selectedApp.reset();
        state.isLoading = false;
    });
}

// The panel says so when it loads, whether the tags are in a file it can only read or there is no file and
// none can be made. As root too.
TEST_F(TagClientsTest, ThePanelsLoadSaysWhenTagsCannotBeChangedWithOrWithoutADatabase) {
    using namespace WorkflowTaggingFeature;
    grant();
    const QString count = idOf(m_count);
    // Stored while the folder can still be written, because the first case expects to read it
    // back.
    const WorkflowTag stored = m_client.createWorkflowTag(newTag(count, m_count, std::nullopt, std::nullopt));
    const QString folder = QuilletDB::shared().databaseFolder();
    // The execute bit has to stay, since without it the files in the folder could not be reached
    // at all; only writing is taken away.
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner;
    // The order matters: the first case needs the database that the second one deletes.
    const struct {
        const char* label;
        bool removeDatabase;
        std::vector<WorkflowTag> tags;
    } cases[] = {
        {"read-only folder with the database", false, {stored}},
        {"read-only folder without a database", true, {}},
    };
    // Root normally passes permission checks, so this object is kept for the whole loop, where the
    // folder's mode has to count.
    const TestSupport::PermissionChecks permissionChecks;
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        // Drops the database opened earlier, so that the load below opens it again under the new
        // permissions and before any files are removed.
        QuilletDB::shared().resetDatabaseQueue();
        if (testCase.removeDatabase) {
            ASSERT_TRUE(QDir(folder).removeRecursively());
            // The folder itself is made again, empty, so this case is about a missing file in an
            // existing folder.
            ASSERT_TRUE(QDir().mkpath(folder));
        }
        ASSERT_TRUE(QFile::setPermissions(folder, readOnly));
        // A new store for each case, so that neither inherits the other's state. No editor client
        // is set, because nothing is saved here.
        Reducer::TestStore<State, Action> store({}, reduce, [](Reducer::DependencyValues& values) {
            values.set<QuilletDBClientKey>(QuilletDBClientKey::liveValue());
            values.set<InstalledAppsDependencyKey>(InstalledAppsDependencyKey::liveValue());
            values.set<TagSorterKey>(TagSorterKey::liveValue());
        });
        store.send(LoadInitialData{count}, [&](State& state) {
            state.isLoading = true;
            state.workflowID = count;
        });
        const QList<InstalledApp> apps = InstalledApp::installedApps();
        // Both cases must end in a normal load with the read-only flag set, the first with the
        // stored tag and the second with none, and not in an error.
        store.receive(InitialDataLoaded{count, testCase.tags, apps, m_count, true}, [&](State& state) {
            state.currentTags = testCase.tags;
            state.availableApps = apps;
            state.workflowPK = m_count;
            state.isReadOnly = true;
            state.isLoading = false;
        });
        // Gives write access back, without which the next case could not delete the folder's
        // contents.
        ASSERT_TRUE(QFile::setPermissions(folder, readOnly | QFile::WriteOwner));
    }
}
