/*
 * Checks the Shortcuts library reader against real SQLite files, along with the published list of
 * tagged workflows and the export that depend on it. A test writes a library with the builder,
 * launches with stored folder access, changes the file through a second connection or replaces it,
 * and then looks at results and log lines. Watcher and export delays pass on the environment's
 * clock, which a test has to advance after the folder's events were processed. The instances under
 * test are shared by the process, so the fixture resets them after each of its tests.
 */
#include <cstdio>
#include <functional>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <QUrl>

#include <gtest/gtest.h>

#include "Coordination/ShortcutsLibraryCoordinator.h"
#include "DatabaseSetup/QuilletDB/QuilletDB.h"
#include "DatabaseSetup/ShortcutsDB/FolderWatcher/ShortcutsFolderWatcher.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "DatabaseSetup/ShortcutsDB/ShortcutsDB.h"
#include "DatabaseSetup/WorkflowDatabaseManager.h"
#include "DatabaseSetup/WorkflowStateManager.h"
#include "PasteboardDataExchange/DataExportStore.h"
#include "Platform/UnifiedLog/LogCapture.h"
#include "State/AppState.h"
#include "State/Testing/GrantedLibrary.h"
#include "State/Testing/SharedInstancesTesting.h"
#include "TestSupport/RealWorkflows.h"
#include "TestSupport/ShortcutsActions.h"
#include "TestSupport/ShortcutsTestEnvironment.h"

using TestSupport::ShortcutsLibraryBuilder;
using TestSupport::ShortcutsWorkflowRow;
namespace Actions = TestSupport::ShortcutsActions;

namespace {

// Texts the captured log lines are compared with. A lookup that gets no queue ends with exactly
// the first one, while under a lock only the start of the line is compared. The second repeats the
// default text in ShortcutsDBError.cpp, so a new wording there has to be made here too.
const QString unableToRead = QStringLiteral("Unable to read from Shortcuts database");
const QString databaseUnreadable = QStringLiteral("Quillet couldn't read the Shortcuts database.");
const QString folderUnreadable = QStringLiteral("Quillet couldn't read the Shortcuts folder.");

// The Tagger action comes second, so a reader that looked at the first action alone would miss it.
// One test also counts on the list having two actions.
QVariantList taggedActions() {
    return {Actions::action(QStringLiteral("is.workflow.actions.comment")),
            Actions::appTaggerAction(QStringLiteral("Editor"), QStringLiteral("org.example.editor"))};
}

QVariantList plainActions() {
    return {Actions::action(QStringLiteral("is.workflow.actions.comment"))};
}

QStringList titlesOf(const QList<TaggedWorkflow>& workflows) {
    QStringList titles;
    for (const TaggedWorkflow& workflow : workflows) {
        titles.append(workflow.title);
    }
    return titles;
}

class ShortcutsDBTest : public ::testing::Test {
protected:
    // Only the folder is made here, not the library file, because the test of a missing library
    // depends on its absence. The assertion is fatal, so GoogleTest skips the test body when the
    // folder cannot be made.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(m_env.shortcutsFolder())); }
    void TearDown() override { resetSharedInstancesForTesting(); }

    ShortcutsDB& reader() { return ShortcutsDB::shared(); }

    // The reader created at launch with the grant of an earlier run; the watcher's start refreshes the list
    // through the library coordinator.
    void launchWithGrant() {
        m_env.storeFolderBookmark();
        reader();
        libraryCoordinatorForTesting();
        m_env.clock().runUntilIdle();
        ASSERT_TRUE(ShortcutsFolderAccess::shared().isGranted());
    }

    // Collects what the reader logged at a level other than information, so warnings about skipped
    // rows count as well as failures. Lines whose category has another ending are left out.
    QStringList errors() const {
        QStringList lines;
        for (const auto& entry : m_log.entries()) {
            if (entry.type != QtInfoMsg && entry.category.endsWith(QStringLiteral(".ShortcutsDB"))) {
                lines.append(entry.message);
            }
        }
        return lines;
    }

    // The Shortcuts app's own connection to its library.
    std::unique_ptr<SQLite::Database> openWriter() const {
        return std::make_unique<SQLite::Database>(m_env.libraryPath().toStdString(), SQLite::OPEN_READWRITE);
    }

    // Writes both halves of a workflow, its row and the row with its action list, tied together by
    // using the primary key for each reference. Outside a transaction the two inserts commit
    // separately; inside one, neither is visible to other connections until the caller commits.
    // The date grows with the key, so key 21 gets 800000021 and sorts before key 20 when the
    // newest comes first.
    static void insertWorkflow(SQLite::Database& db, qint64 primaryKey, const std::optional<QString>& name,
                               const QVariantList& actions) {
        SQLite::Statement shortcut(db,
                                   "INSERT INTO ZSHORTCUT (Z_PK, Z_ENT, Z_OPT, ZACTIONS, ZMODIFICATIONDATE, "
                                   "ZNAME, ZWORKFLOWID) VALUES (?, 9, 1, ?, ?, ?, ?)");
        shortcut.bind(1, static_cast<int64_t>(primaryKey));
        shortcut.bind(2, static_cast<int64_t>(primaryKey));
        shortcut.bind(3, 800000000.0 + static_cast<double>(primaryKey));
        if (name) {
            shortcut.bind(4, name->toStdString());
        } else {
            shortcut.bind(4);
        }
        shortcut.bind(5, QStringLiteral("WORKFLOW-%1").arg(primaryKey).toStdString());
        shortcut.exec();
        const QByteArray data = Actions::binaryPropertyList(actions);
        SQLite::Statement stored(db, "INSERT INTO ZSHORTCUTACTIONS (Z_PK, Z_ENT, Z_OPT, ZSHORTCUT, ZDATA) "
                                     "VALUES (?, 10, 1, ?, ?)");
        stored.bind(1, static_cast<int64_t>(primaryKey));
        stored.bind(2, static_cast<int64_t>(primaryKey));
        stored.bind(3, data.constData(), static_cast<int>(data.size()));
        stored.exec();
    }

    // Reads through the reader's own queue, without the worker scan behind the published list. The
    // library must exist and access be granted before the call, because the result of dbQueue() is
    // dereferenced directly. A caller that passes no list is not told of skipped rows.
    QList<CompositeWorkflowRecord> allRecords(QStringList* skippedRows = nullptr) {
        QStringList skipped;
        auto records = reader().dbQueue()->read([&](DatabaseConnection& db) {
            return ShortcutsDB::fetchWorkflowRecords(db, ShortcutsDB::distantPast(), skipped);
        });
        if (skippedRows) {
            *skippedRows = skipped;
        }
        return records;
    }

    // The folder's events read, then the watcher's quiet time and what the change it reports starts.
    void deliverQuietFolderChange() {
        // The order is needed: file system events arrive through Qt's event loop, the tasks they
        // start run next, and only then does advancing by three seconds end the watcher's quiet
        // time. The last run finishes the refresh that the report started.
        QCoreApplication::processEvents();
        m_env.clock().runUntilIdle();
        m_env.clock().advance(3.0);
        m_env.clock().runUntilIdle();
    }

    // The export store as the application wires it, with the application in front that `frontmost` gives.
    static std::shared_ptr<DataExportStore> createExportStore(std::function<QString()> frontmost) {
        auto& databaseManager = WorkflowDatabaseManager::shared();
        return DataExportStore::create(
            QStringLiteral("co.ferrowin.Quillet"),
            {[] { return ShortcutsFolderAccess::shared().isGranted(); },
             [frontmost] {
                 return DataExportDependencies::FrontmostApplication{frontmost(), frontmost()};
             },
             [&databaseManager](const QString& bundleID) {
                 return databaseManager.readWorkflowsFor(bundleID);
             },
             [&databaseManager] { return databaseManager.readGlobalWorkflows(); }});
    }
    // A library with one tagged workflow, exported, then another library at the same path: by a rename
    // over it, or written after the first was removed and the removal seen.
    void expectReadAgainAfterTheLibraryChanges(bool missingFirst) {
        // The first library gives key 1 to its only workflow, and the second gives it to another
        // title. A reader still on the old file would answer with the old title, and the tag on
        // key 1 has to change its title without being set again.
        ShortcutsLibraryBuilder before;
        before.addWorkflow(QStringLiteral("Old title"), plainActions());
        m_env.writeLibrary(before);
        launchWithGrant();
        const auto store = createExportStore([] { return QString(); });
        tagWorkflow(before, 1, std::nullopt);
        m_env.clock().runUntilIdle();
        m_env.clock().advance(DataExportStore::exportDelay);
        ASSERT_NE(store->currentExport().find("Old title"), std::string::npos);
        ASSERT_NE(reader().dbQueue(), nullptr);

        ShortcutsLibraryBuilder after;
        after.addWorkflow(QStringLiteral("New title"), plainActions());
        after.addWorkflow(QStringLiteral("Also new"), taggedActions());
        if (missingFirst) {
            // On Unix an open connection can go on reading a file that has been removed. Getting
            // no queue afterwards shows that the reader gave up the one it had.
            ASSERT_TRUE(QFile::remove(m_env.libraryPath()));
            deliverQuietFolderChange();
            EXPECT_EQ(reader().dbQueue(), nullptr);
            m_env.writeLibrary(after);
        } else {
            // The replacement is written in the same folder, so the rename stays on one file
            // system and swaps the file in a single step, with no moment in which the path is
            // empty. QFile::rename would not do, as it refuses to overwrite an existing file.
            const QString replacement = m_env.shortcutsFolder() + QStringLiteral("/replacement.sqlite");
            after.write(replacement);
            ASSERT_EQ(std::rename(QFile::encodeName(replacement).constData(),
                                  QFile::encodeName(m_env.libraryPath()).constData()),
                      0);
        }
        deliverQuietFolderChange();
        m_env.clock().advance(DataExportStore::exportDelay);

        EXPECT_EQ(reader().fetchWorkflowByTitle(QStringLiteral("New title"))->id, 1);
        EXPECT_EQ(reader().fetchWorkflowByTitle(QStringLiteral("Old title")), std::nullopt);
        EXPECT_EQ(titlesOf(AppState::shared().workflowsWithTaggerActions()),
                  QStringList{QStringLiteral("Also new")});
        // The tag of primary key 1 now shows the new workflow, and the new library's legacy action was
        // migrated once it was attached.
        EXPECT_EQ(titlesOf(WorkflowStateManager::shared().taggedWorkflows()),
                  (QStringList{QStringLiteral("Also new"), QStringLiteral("New title")}));
        const std::string exported = store->currentExport();
        EXPECT_NE(exported.find("New title"), std::string::npos) << exported;
        EXPECT_EQ(exported.find("Old title"), std::string::npos) << exported;
    }

    // A refresh of the list, as a change the watcher reports starts one, run to its end.
    void updateWorkflowLists() {
        libraryCoordinatorForTesting().updateWorkflowLists();
        m_env.clock().runUntilIdle();
    }

    TestSupport::ShortcutsTestEnvironment m_env;
    Platform::UnifiedLog::LogCapture m_log;
};

} // namespace

// Compares the whole text, spaces and line breaks included, so an edit of the statement has to be
// repeated here. The inner join leaves out workflows without a row of actions, and the equals sign
// in the condition keeps one modified exactly at the cutoff.
TEST(ShortcutsDBStatement, JoinsActionsToWorkflowsNewestFirstWithTheCutoffInReferenceSeconds) {
    const QString head =
        QStringLiteral("  SELECT\n"
                       "    ZSHORTCUT.Z_PK,\n"
                       "    ZSHORTCUTACTIONS.ZDATA,\n"
                       "    ZSHORTCUT.ZNAME,\n"
                       "    ZSHORTCUT.ZWORKFLOWID,\n"
                       "    ZSHORTCUT.ZMODIFICATIONDATE\n"
                       "  FROM ZSHORTCUTACTIONS\n"
                       "  INNER JOIN ZSHORTCUT ON ZSHORTCUTACTIONS.ZSHORTCUT = ZSHORTCUT.Z_PK\n"
                       "  WHERE ZSHORTCUT.ZMODIFICATIONDATE >= ");
    const QString tail = QStringLiteral("\n  ORDER BY ZSHORTCUT.ZMODIFICATIONDATE DESC;");
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    // Cutoffs are seconds from the start of 2001 in UTC, negative before it. The 86400500
    // milliseconds of the third case give 86400.5, and the 8400 days up to 2024 give 725760000.0.
    // The earliest date lies 730487 days back, two more than in the Gregorian calendar extended
    // backwards, because the Julian first of January of year 1 fell two days earlier.
    const struct {
        QDateTime cutoff;
        QString written;
    } cases[] = {
        {ShortcutsDB::distantPast(), QStringLiteral("-63114076800.0")},
        {reference, QStringLiteral("0.0")},
        {reference.addMSecs(86400500), QStringLiteral("86400.5")},
        {reference.addMSecs(-1), QStringLiteral("-0.001")},
        {QDateTime(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc()), QStringLiteral("725760000.0")},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(ShortcutsDB::workflowRecordsStatement(row.cutoff), head + row.written + tail)
            << row.written.toStdString();
    }
}

TEST_F(ShortcutsDBTest, AMissingDatabaseIsNeverCreatedAndIsOpenedOnceItExists) {
    launchWithGrant();
    m_log.clear();

    EXPECT_EQ(reader().dbQueue(), nullptr);
    EXPECT_EQ(reader().fetchWorkflowByID(QStringLiteral("WORKFLOW-1")), std::nullopt);
    // The path is opened as a URI with mode=ro, which makes SQLite fail on a missing file instead
    // of creating it. Each attempt logs the SQLite reason and the reader's own message. The direct
    // call gives those two lines, and the lookup gives them again plus its own, five in all.
    const QString cannotOpen =
        QStringLiteral("SQLite error 14: unable to open database file (file:%1?mode=ro)")
            .arg(m_env.libraryPath());
    EXPECT_EQ(errors(),
              (QStringList{cannotOpen, databaseUnreadable, cannotOpen, databaseUnreadable, unableToRead}));
    EXPECT_FALSE(QFile::exists(m_env.libraryPath()));

    ShortcutsLibraryBuilder builder;
    builder.addWorkflow(QStringLiteral("Resize"), plainActions());
    m_env.writeLibrary(builder);
    const auto queue = reader().dbQueue();
    ASSERT_NE(queue, nullptr);
    EXPECT_TRUE(queue->isReadOnly());
    EXPECT_EQ(reader().dbQueue(), queue);
}

TEST_F(ShortcutsDBTest, AFileThatIsNoDatabaseIsNotKeptOpen) {
    QFile file(m_env.libraryPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // SQLite opens files lazily, so content that is no database is noticed at the first read and
    // not at the open. Error 26 together with no queue shows that the reader reads from the file
    // before it keeps the connection.
    file.write(QByteArray(4096, 'x'));
    file.close();
    launchWithGrant();
    m_log.clear();
    EXPECT_EQ(reader().dbQueue(), nullptr);
    const QStringList logged = errors();
    ASSERT_EQ(logged.size(), 2) << logged.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(logged.first().startsWith(QStringLiteral("SQLite error 26: file is not a database")))
        << logged.first().toStdString();
    EXPECT_EQ(logged.last(), databaseUnreadable);
}

TEST_F(ShortcutsDBTest, WithoutFolderAccessEveryUseFailsAndTheGrantLetsTheNextOneOpen) {
    ShortcutsLibraryBuilder builder;
    builder.addWorkflow(QStringLiteral("Resize"), plainActions());
    m_env.writeLibrary(builder);
    // No bookmark is stored, so the library is there but access to it cannot be proven. Each call
    // logs one line and no SQLite error.
    reader();
    m_env.clock().runUntilIdle();

    EXPECT_EQ(reader().dbQueue(), nullptr);
    EXPECT_EQ(reader().dbQueue(), nullptr);
    EXPECT_EQ(errors(), (QStringList{folderUnreadable, folderUnreadable}));

    m_env.storeFolderBookmark();
    ShortcutsFolderAccess::shared().setBookmarkURL(QUrl::fromLocalFile(m_env.shortcutsFolder()));
    ShortcutsFolderAccess::shared().setBookmarkBase64(m_env.storedFolderBookmark());
    m_env.clock().runUntilIdle();
    EXPECT_NE(reader().dbQueue(), nullptr);
    EXPECT_EQ(reader().fetchWorkflowByTitle(QStringLiteral("Resize"))->id, 1);
}

TEST_F(ShortcutsDBTest, FindsOneWorkflowByIdentifierOrExactTitleTheLowestKeyFirst) {
    ShortcutsLibraryBuilder builder;
    for (const qint64 key : {3, 7, 5}) {
        builder.addRow(ShortcutsWorkflowRow{
            key, QStringLiteral("Resize"), QStringLiteral("WORKFLOW-%1").arg(key),
            800000000.0 - static_cast<double>(key), Actions::binaryPropertyList(plainActions())});
    }
    builder.addRow(ShortcutsWorkflowRow{9, std::nullopt, QStringLiteral("WORKFLOW-9"), 0, std::nullopt});
    m_env.writeLibrary(builder);
    launchWithGrant();
    // Unordered scans run backwards now: only an explicit order can give the lowest key.
    reader().dbQueue()->read(
        [](DatabaseConnection& db) { db.execute(QStringLiteral("PRAGMA reverse_unordered_selects = 1")); });
    m_log.clear();

    EXPECT_EQ(reader().fetchWorkflowByTitle(QStringLiteral("Resize")),
              (WorkflowRecord{3, QStringLiteral("Resize"), QStringLiteral("WORKFLOW-3")}));
    EXPECT_EQ(reader().fetchWorkflowByID(QStringLiteral("WORKFLOW-7")),
              (WorkflowRecord{7, QStringLiteral("Resize"), QStringLiteral("WORKFLOW-7")}));
    // Titles are matched whole, with case and spaces, and not as patterns. The value with a quote
    // would return a row if it were pasted into the statement instead of bound to it.
    for (const QString& title :
         {QStringLiteral("resize"), QStringLiteral(" Resize"), QStringLiteral("Resize "),
          QStringLiteral("Res%"), QStringLiteral("' OR 1=1 --")}) {
        EXPECT_EQ(reader().fetchWorkflowByTitle(title), std::nullopt) << title.toStdString();
    }
    EXPECT_EQ(reader().fetchWorkflowByID(QStringLiteral("WORKFLOW-404")), std::nullopt);
    // A row that cannot be decoded is no workflow; it is named in a warning.
    EXPECT_EQ(reader().fetchWorkflowByID(QStringLiteral("WORKFLOW-9")), std::nullopt);
    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(errors().first().startsWith(QStringLiteral("Skipped workflow row with primary key 9: ")))
        << errors().first().toStdString();
}

TEST_F(ShortcutsDBTest, ReadsWorkflowsWithActionDataMostRecentFirstAndPublishesTheTaggedOnes) {
    ShortcutsLibraryBuilder builder;
    builder.addWorkflow(QStringLiteral("Older tagged"), taggedActions());
    builder.addWorkflow(QStringLiteral("Plain"), plainActions());
    // This row has the newest date but no action data. It would come first if it were read, so its
    // absence below shows that it is left out. It also takes key 10, which gives the workflow
    // added next key 11.
    builder.addRow(ShortcutsWorkflowRow{10, QStringLiteral("Without actions"), QStringLiteral("WORKFLOW-10"),
                                        900000000.0, std::nullopt});
    builder.addWorkflow(QStringLiteral("Newer tagged"), taggedActions());
    m_env.writeLibrary(builder);

    m_env.storeFolderBookmark();
    reader();
    libraryCoordinatorForTesting();
    // Creating the reader and the coordinator reads nothing: the first refresh follows the watcher's start.
    EXPECT_TRUE(AppState::shared().workflowsWithTaggerActions().isEmpty());
    int publications = 0;
    QObject::connect(&AppState::shared(), &AppState::workflowsWithTaggerActionsChanged, &reader(),
                     [&] { ++publications; });
    m_env.clock().runUntilIdle();

    const QList<CompositeWorkflowRecord> records = allRecords();
    QStringList titles;
    for (const CompositeWorkflowRecord& record : records) {
        titles.append(record.title);
    }
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Newer tagged"), QStringLiteral("Plain"),
                                   QStringLiteral("Older tagged")}));
    const CompositeWorkflowRecord& newest = records.first();
    EXPECT_EQ(newest.id, 11);
    EXPECT_EQ(newest.workflowID, ShortcutsLibraryBuilder::workflowIDForTitle(QStringLiteral("Newer tagged")));
    EXPECT_EQ(newest.modifiedAt, QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc())
                                     .addSecs(static_cast<qint64>(builder.row(11).modificationDate)));
    EXPECT_EQ(newest.workflowActions.size(), 2);
    EXPECT_TRUE(newest.isTagged);

    EXPECT_EQ(publications, 1);
    EXPECT_EQ(titlesOf(AppState::shared().workflowsWithTaggerActions()),
              (QStringList{QStringLiteral("Newer tagged"), QStringLiteral("Older tagged")}));
    EXPECT_EQ(
        AppState::shared().workflowsWithTaggerActions().first(),
        (TaggedWorkflow{11, newest.workflowID, QStringLiteral("Newer tagged"), QString(), std::nullopt}));
    EXPECT_TRUE(m_log.contains(QStringLiteral("Found 2 workflows with tagger actions")));

    // The same list again tells nobody.
    updateWorkflowLists();
    EXPECT_EQ(publications, 1);
}

TEST_F(ShortcutsDBTest, AFailedReadKeepsThePublishedList) {
    ShortcutsLibraryBuilder builder;
    builder.addWorkflow(QStringLiteral("Tagged"), taggedActions());
    m_env.writeLibrary(builder);
    launchWithGrant();
    ASSERT_EQ(titlesOf(AppState::shared().workflowsWithTaggerActions()),
              QStringList{QStringLiteral("Tagged")});

    // A library without the table of actions cannot be read at all.
    openWriter()->exec("DROP TABLE ZSHORTCUTACTIONS");
    m_log.clear();
    // The changed file makes the refresh scan again instead of using the finished scan. That scan
    // fails, and the list from launch has to stay, since an empty one would look as if no workflow
    // held the action.
    updateWorkflowLists();
    EXPECT_EQ(titlesOf(AppState::shared().workflowsWithTaggerActions()),
              QStringList{QStringLiteral("Tagged")});
    EXPECT_TRUE(errors().contains(databaseUnreadable)) << errors().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ShortcutsDBTest, AMalformedRowIsSkippedWithItsPrimaryKeyAndTheOthersAreRead) {
    // Each case spoils one column of key 2, while key 1 stays intact and key 7 has the same title
    // as key 2 and good data. SQLite orders text after numbers, so the text date still passes the
    // cutoff and reaches the decoder. An integer in place of the action list cannot contain the
    // action's identifier, so the scan passes over it without a warning, but the read of all
    // records tries it and skips it.
    const struct {
        const char* name;
        const char* column;
        const char* value;
        // Whether the row names the Tagger action, so that the scan decodes it.
        bool reachesScan;
    } cases[] = {
        {"a text date", "ZMODIFICATIONDATE", "'yesterday'", true},
        {"a NULL workflow identifier", "ZWORKFLOWID", "NULL", true},
        {"an integer action list", "ZDATA", "42", false},
    };
    for (const auto& row : cases) {
        ShortcutsLibraryBuilder builder;
        builder.addWorkflow(QStringLiteral("Tagged"), taggedActions());
        builder.addWorkflow(QStringLiteral("Broken"), taggedActions());
        builder.addRow(ShortcutsWorkflowRow{7, QStringLiteral("Broken"), QStringLiteral("WORKFLOW-7"),
                                            900000000.0, Actions::binaryPropertyList(plainActions())});
        m_env.writeLibrary(builder);
        const QString table =
            QString::fromLatin1(row.column) == QStringLiteral("ZDATA")
                ? QStringLiteral("UPDATE ZSHORTCUTACTIONS SET ZDATA = %1 WHERE ZSHORTCUT = 2")
                : QStringLiteral("UPDATE ZSHORTCUT SET %2 = %1 WHERE Z_PK = 2");
        openWriter()->exec(table.arg(QLatin1String(row.value), QLatin1String(row.column)).toStdString());
        const QString named = QStringLiteral("Skipped workflow row with primary key 2: ");

        launchWithGrant();
        EXPECT_EQ(titlesOf(AppState::shared().workflowsWithTaggerActions()),
                  QStringList{QStringLiteral("Tagged")})
            << row.name;
        EXPECT_EQ(m_log.messages("ShortcutsDB").filter(named).size(), row.reachesScan ? 1 : 0) << row.name;

        QStringList skippedRows;
        QStringList titles;
        for (const CompositeWorkflowRecord& record : allRecords(&skippedRows)) {
            titles.append(record.title);
        }
        EXPECT_EQ(titles, (QStringList{QStringLiteral("Broken"), QStringLiteral("Tagged")})) << row.name;
        ASSERT_EQ(skippedRows.size(), 1) << row.name;
        EXPECT_TRUE(skippedRows.first().startsWith(named)) << skippedRows.first().toStdString();

        // Of two workflows with one title, the lowest key that can be read wins.
        const auto found = reader().fetchWorkflowByTitle(QStringLiteral("Broken"));
        ASSERT_TRUE(found.has_value()) << row.name;
        // A lookup returns only key, title and workflow identifier, so a bad date or action list
        // does not matter and key 2 is found. Without an identifier key 2 cannot become a record,
        // and the lookup goes on to key 7.
        EXPECT_EQ(found->id, QString::fromLatin1(row.column) == QStringLiteral("ZWORKFLOWID") ? 7 : 2)
            << row.name;

        // Ends the round as the end of a test would, because the next one writes another library
        // to the same path and has to start with a new reader.
        TearDown();
        m_log.clear();
    }
}

TEST_F(ShortcutsDBTest, ReadsAWriteAheadLogLibraryWhileTheShortcutsAppHoldsItOpen) {
    ShortcutsLibraryBuilder builder;
    builder.addWorkflow(QStringLiteral("In the store"), taggedActions());
    m_env.writeLibrary(builder, ShortcutsLibraryBuilder::JournalMode::WriteAhead);

    // Stays open to the end of the test, because closing the last connection to a write-ahead log
    // database would move the log into the main file. Turning off automatic checkpoints keeps the
    // committed row in the log too, and the size check below confirms that the log is not empty.
    auto writer = openWriter();
    writer->exec("PRAGMA wal_autocheckpoint = 0");
    insertWorkflow(*writer, 20, QStringLiteral("Only in the log"), taggedActions());
    ASSERT_GT(QFileInfo(m_env.libraryPath() + QStringLiteral("-wal")).size(), 0);
    // In write-ahead log mode an open write transaction does not block readers; they see the state
    // of the last commit. Key 20 is therefore found, and key 21 is not until the commit below.
    writer->exec("BEGIN IMMEDIATE");
    insertWorkflow(*writer, 21, QStringLiteral("Not yet committed"), taggedActions());

    launchWithGrant();
    EXPECT_EQ(titlesOf(AppState::shared().workflowsWithTaggerActions()),
              (QStringList{QStringLiteral("Only in the log"), QStringLiteral("In the store")}));
    EXPECT_EQ(reader().fetchWorkflowByTitle(QStringLiteral("Only in the log"))->id, 20);
    EXPECT_EQ(reader().fetchWorkflowByTitle(QStringLiteral("Not yet committed")), std::nullopt);

    writer->exec("COMMIT");
    updateWorkflowLists();
    EXPECT_EQ(AppState::shared().workflowsWithTaggerActions().size(), 3);
    EXPECT_TRUE(errors().isEmpty()) << errors().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ShortcutsDBTest, ALockedLibraryFailsALookupAtOnceAndIsReadOnceTheLockEnds) {
    ShortcutsLibraryBuilder builder;
    builder.addWorkflow(QStringLiteral("Resize"), plainActions());
    m_env.writeLibrary(builder);
    launchWithGrant();

    // The lock can meet the reader at two points, with its queue already open or before it has
    // one. Each round starts with a new reader to choose between them, and both have to end in no
    // result and a log line that names the lock.
    const struct {
        const char* name;
        bool queueOpenBeforeTheLock;
    } cases[] = {{"queue open before the lock", true}, {"queue opened under the lock", false}};
    for (const auto& testCase : cases) {
        m_log.clear();
        ShortcutsDB::resetSharedForTesting();
        if (testCase.queueOpenBeforeTheLock) {
            ASSERT_NE(reader().dbQueue(), nullptr) << testCase.name;
        }
        // The Shortcuts app holds the exclusive lock of a rollback-journal commit.
        auto writer = openWriter();
        // Without write-ahead logging, an exclusive transaction keeps out readers as well. The
        // writer belongs to the round, so its connection closes before the next one begins.
        writer->exec("BEGIN EXCLUSIVE");
        EXPECT_EQ(reader().fetchWorkflowByTitle(QStringLiteral("Resize")), std::nullopt) << testCase.name;
        const QStringList logged = errors();
        ASSERT_FALSE(logged.isEmpty()) << testCase.name;
        EXPECT_TRUE(logged.last().startsWith(unableToRead)) << logged.last().toStdString();
        EXPECT_TRUE(logged.join(QLatin1Char('\n')).contains(QStringLiteral("database is locked")))
            << logged.join(QLatin1Char('\n')).toStdString();

        writer->exec("ROLLBACK");
        const auto found = reader().fetchWorkflowByTitle(QStringLiteral("Resize"));
        ASSERT_TRUE(found.has_value()) << testCase.name;
        EXPECT_EQ(found->title, QStringLiteral("Resize"));
        // Lookups run on the main thread: the connection gives up on a lock instead of waiting it out.
        const auto busyTimeout = reader().dbQueue()->read([](DatabaseConnection& db) {
            return db.fetchOne(QStringLiteral("PRAGMA busy_timeout"), {},
                               [](const DatabaseRow& row) { return row.integer("timeout"); });
        });
        EXPECT_EQ(busyTimeout, 0) << testCase.name;
    }
}

TEST_F(ShortcutsDBTest, RealWorkflowsAreReadWithoutASkippedListAndAnAppendedTaggerActionIsFound) {
    const QList<TestSupport::RealWorkflows::Entry> entries = TestSupport::RealWorkflows::entries();
    ASSERT_EQ(entries.size(), 105);
    ShortcutsLibraryBuilder plain;
    plain.addRealWorkflows();
    m_env.writeLibrary(plain);
    launchWithGrant();

    // Counts are stored by title, so the comparison of sizes below also shows that no title hides
    // another and no row was skipped. The default of -1 in the lookup keeps a missing workflow
    // apart from one with zero actions.
    QHash<QString, int> actionCounts;
    for (const CompositeWorkflowRecord& record : allRecords()) {
        actionCounts.insert(record.title, static_cast<int>(record.workflowActions.size()));
        EXPECT_FALSE(record.isTagged) << record.title.toStdString();
    }
    ASSERT_EQ(actionCounts.size(), entries.size());
    for (const auto& entry : entries) {
        EXPECT_EQ(actionCounts.value(entry.title, -1), entry.actionCount) << entry.file.toStdString();
    }
    EXPECT_TRUE(AppState::shared().workflowsWithTaggerActions().isEmpty());
    EXPECT_TRUE(m_log.contains(QStringLiteral("Found 0 workflows with tagger actions")));

    ShortcutsLibraryBuilder appended;
    for (const auto& entry : entries) {
        QVariantList actions = Actions::decode(TestSupport::RealWorkflows::actionData(entry));
        actions.append(Actions::globalTaggerAction());
        appended.addWorkflow(entry.title, actions);
    }
    m_env.writeLibrary(appended);
    // The reader keeps its queue for the process; a new process reads the new library.
    ShortcutsDB::resetSharedForTesting();
    updateWorkflowLists();
    EXPECT_EQ(AppState::shared().workflowsWithTaggerActions().size(), entries.size());
    EXPECT_TRUE(m_log.contains(QStringLiteral("Found 105 workflows with tagger actions")));
}

// The filter looks for the identifier's text in the stored bytes before decoding. It works for
// both forms of property list, as a binary one also stores ASCII strings byte by byte. A hit is
// only a candidate: the second workflow has the identifier in a comment's text, so it passes the
// filter and is then left out, since none of its actions is the Tagger action.
TEST_F(ShortcutsDBTest, TheScanDecodesOnlyActionListsThatNameTheTaggerAction) {
    const QString identifier = Actions::taggerActionIdentifier();
    const QByteArray xmlTagged =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><array><dict>"
                       "<key>WFWorkflowActionIdentifier</key><string>%1</string>"
                       "<key>WFWorkflowActionParameters</key><dict/></dict></array></plist>")
            .arg(identifier)
            .toUtf8();
    ShortcutsLibraryBuilder builder;
    builder.addWorkflow(QStringLiteral("Binary tagged"), taggedActions());
    builder.addWorkflow(QStringLiteral("Mentions it"),
                        {Actions::action(QStringLiteral("is.workflow.actions.comment"),
                                         {{QStringLiteral("WFCommentActionText"), identifier}})});
    builder.addRow(ShortcutsWorkflowRow{20, QStringLiteral("XML tagged"), QStringLiteral("WORKFLOW-20"),
                                        900000000.0, xmlTagged});
    m_env.writeLibrary(builder);
    // A damaged row whose actions cannot hold the Tagger action is never decoded, so it fails nothing.
    insertWorkflow(*openWriter(), 21, std::nullopt, plainActions());
    launchWithGrant();

    EXPECT_EQ(titlesOf(AppState::shared().workflowsWithTaggerActions()),
              (QStringList{QStringLiteral("XML tagged"), QStringLiteral("Binary tagged")}));
    EXPECT_TRUE(errors().isEmpty()) << errors().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ShortcutsDBTest, AChangeTheWatcherReportsRefreshesTheList) {
    ShortcutsLibraryBuilder builder;
    builder.addWorkflow(QStringLiteral("Tagged"), taggedActions());
    m_env.writeLibrary(builder, ShortcutsLibraryBuilder::JournalMode::WriteAhead);
    launchWithGrant();
    ASSERT_EQ(AppState::shared().workflowsWithTaggerActions().size(), 1);

    insertWorkflow(*openWriter(), 20, QStringLiteral("Tagged later"), taggedActions());
    QCoreApplication::processEvents();
    m_env.clock().runUntilIdle();
    m_env.clock().advance(2.9);
    // At 2.9 seconds the list is still the old one, and the last tenth completes the quiet time of
    // three seconds. The test asks for no refresh itself, so the new entry can only come from the
    // watcher's report.
    EXPECT_EQ(AppState::shared().workflowsWithTaggerActions().size(), 1);
    m_env.clock().advance(0.1);
    EXPECT_EQ(titlesOf(AppState::shared().workflowsWithTaggerActions()),
              (QStringList{QStringLiteral("Tagged later"), QStringLiteral("Tagged")}));
}

TEST_F(ShortcutsDBTest, ALibraryReplacedAtItsPathIsReadAgainAndExported) {
    expectReadAgainAfterTheLibraryChanges(false);
}

TEST_F(ShortcutsDBTest, ALibraryRestoredAfterBeingMissingIsReadAgainAndExported) {
    expectReadAgainAfterTheLibraryChanges(true);
}

// Each application's document is cached until the tags change; a workflow renamed in the library still
// reaches every export once the watcher reports the change, whichever application is in front.
TEST_F(ShortcutsDBTest, ARenameTheWatcherReportsReachesTheExportOfEveryApplication) {
    ShortcutsLibraryBuilder library;
    library.addWorkflow(QStringLiteral("Old title"), plainActions());
    m_env.writeLibrary(library, ShortcutsLibraryBuilder::JournalMode::WriteAhead);
    launchWithGrant();
    const QString editor = QStringLiteral("org.example.editor");
    const QString viewer = QStringLiteral("org.example.viewer");
    // Declared before the store, whose dependencies read it by reference when they ask which
    // application is in front.
    QString frontmost = editor;
    const auto store = createExportStore([&frontmost] { return frontmost; });
    tagWorkflow(library, 1, editor);
    tagWorkflow(library, 1, viewer);
    m_env.clock().runUntilIdle();
    // Switches the application in front and lets one export for it complete. Setting the variable
    // alone tells the store nothing, so an export has to be scheduled and its delay run out before
    // the result is read.
    const auto exportWith = [&](const QString& application) {
        frontmost = application;
        store->scheduleExport();
        m_env.clock().advance(DataExportStore::exportDelay);
        return store->currentExport();
    };
    // Makes both documents exist with the old title before the rename. The editor comes last and
    // so stays in front, which makes the next export its document.
    for (const QString& application : {viewer, editor}) {
        ASSERT_NE(exportWith(application).find("Old title"), std::string::npos) << application.toStdString();
    }

    ShortcutsLibraryBuilder::renameWorkflow(m_env.libraryPath(), 1, QStringLiteral("New title"));
    QCoreApplication::processEvents();
    m_env.clock().runUntilIdle();
    m_env.clock().advance(2.9);
    EXPECT_NE(store->currentExport().find("Old title"), std::string::npos) << "the library is still busy";
    m_env.clock().advance(0.1 + DataExportStore::exportDelay);
    // Braced lists are evaluated from left to right, so the first text is what the watcher's
    // report alone produced for the editor, taken before exportWith() schedules anything. The
    // viewer, not in front since the rename, comes next.
    for (const std::string& exported : {store->currentExport(), exportWith(viewer), exportWith(editor)}) {
        EXPECT_NE(exported.find("New title"), std::string::npos) << exported;
        EXPECT_EQ(exported.find("Old title"), std::string::npos) << exported;
    }
    // Key 1 carries one tag for each of the two applications, so the same workflow is listed
    // twice.
    EXPECT_EQ(titlesOf(WorkflowStateManager::shared().taggedWorkflows()),
              (QStringList{QStringLiteral("New title"), QStringLiteral("New title")}));
}
