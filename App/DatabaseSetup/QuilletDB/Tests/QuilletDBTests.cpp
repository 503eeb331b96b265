/*
 * Runs QuilletDB against real SQLite files in a test home and checks what callers see: stored
 * rows, thrown errors, the change flag, log lines and file modes. The fixture supplies the
 * environment and the log capture, and grantAccess() prepares a library and the folder grant
 * without which no database opens. Tests reach the database through the shared instance, and
 * dropping that instance stands for a new run of the application over the same files. Several
 * tests loop over a table of cases, so each round must first undo what the round before left in
 * the instance, the log and the files.
 */
#include <functional>
#include <memory>

#include <SQLiteCpp/Database.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "Database/DatabaseError.h"
#include "Database/DatabaseMigrator.h"
#include "Database/RowDecodingError.h"
#include "DatabaseSetup/QuilletDB/QuilletDB.h"
#include "DatabaseSetup/QuilletDB/QuilletDBError.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "Platform/UnifiedLog/LogCapture.h"
#include "Plinth/CustomProtocols/ErrorException.h"
#include "State/Testing/SharedInstancesTesting.h"
#include "TestSupport/PermissionChecks.h"
#include "TestSupport/ShortcutsActions.h"
#include "TestSupport/ShortcutsTestEnvironment.h"
#include "TestSupport/TemporaryHome.h"

using TestSupport::ShortcutsLibraryBuilder;

namespace {

// Must match the text dbQueue() logs when the grant is missing, character for character, since the
// log is compared as a whole.
const QString skipLine =
    QStringLiteral("Database initialization skipped - Shortcuts folder access not granted");

// Builds a tag that has not been stored yet: without an id, SQLite assigns the next one. The time
// is fixed and has milliseconds, so that a loss of precision on the way through the database would
// show in a comparison.
WorkflowTag tag(const QString& workflowID, std::optional<QString> target, std::optional<QString> submenu) {
    const QDateTime now(QDate(2025, 3, 4), QTime(5, 6, 7, 890), QTimeZone::utc());
    return WorkflowTag{std::nullopt, workflowID, 1, std::move(target), std::move(submenu), now, now};
}

// Holds the environment and the log capture for one test. TearDown() runs before these members are
// destroyed, so the shared instances are dropped while the environment they were used in still
// exists.
class QuilletDBTest : public ::testing::Test {
protected:
    void TearDown() override { resetSharedInstancesForTesting(); }

    // Asks for the shared instance at each call instead of keeping a reference, because tests
    // reset it midway and a kept reference would then dangle.
    QuilletDB& db() { return QuilletDB::shared(); }

    // A library of three workflows, the third without a name, and the grant of an earlier run.
    void grantAccess() {
        // The rows get the primary keys 1, 2 and 3 in this order; tests rely on 1 for "Resize
        // Image" and 2 for "Word Count".
        ShortcutsLibraryBuilder library;
        library.addWorkflow(QStringLiteral("Resize Image"), {});
        library.addWorkflow(QStringLiteral("Word Count"), {});
        library.addRow({3, std::nullopt, QStringLiteral("NAMELESS"), 0, std::nullopt});
        m_env.writeLibrary(library);
        // The bookmark is stored before the shared access object is asked for, and the clock then
        // runs until idle so that the grant has taken effect when it is asserted. The grant also
        // resets the database queue, which leaves one line in the log.
        m_env.storeFolderBookmark();
        ShortcutsFolderAccess::shared();
        m_env.clock().runUntilIdle();
        ASSERT_TRUE(ShortcutsFolderAccess::shared().isGranted());
    }

    TestSupport::ShortcutsTestEnvironment m_env;
    Platform::UnifiedLog::LogCapture m_log;
};

// The identifier is derived from the title in the same way as for the library's rows, so tests can
// name a workflow without reading the database first.
QString resizeImageID() {
    return ShortcutsLibraryBuilder::workflowIDForTitle(QStringLiteral("Resize Image"));
}

} // namespace

TEST_F(QuilletDBTest, WithoutTheGrantEveryUseLogsTheSkipLineAndCreatesNothing) {
    // These uses all pass through requireQueue(), which turns the missing queue into
    // connectionFailed. The deletion fails while its function is being prepared, before any row is
    // touched.
    const std::function<void()> uses[] = {
        [this] { db().createWorkflowTag(tag(QStringLiteral("A"), std::nullopt, std::nullopt)); },
        [this] { db().deleteWorkflowTag(1); },
        [this] { db().getWorkflowInfo(QStringLiteral("A")); },
        [this] { db().getWorkflowTags(QStringLiteral("A")); },
        [this] { db().workflowTagExists(QStringLiteral("A"), std::nullopt, std::nullopt); },
    };
    // dbQueue() itself answers null and does not throw; only the operations built on it turn that
    // into an error.
    EXPECT_EQ(db().dbQueue(), nullptr);
    for (const auto& use : uses) {
        try {
            use();
            ADD_FAILURE() << "a use without the grant succeeded";
        } catch (const ErrorException& error) {
            EXPECT_EQ(error.error(), toError(QuilletDBError::connectionFailed));
            EXPECT_EQ(error.error().description(),
                      QStringLiteral("Quillet couldn't connect to its database."));
        }
    }
    // One line for the direct dbQueue() call and one for each of the five uses make six: a refused
    // opening is not remembered, so each use tries again.
    EXPECT_EQ(m_log.messages("QuilletDB"), QStringList(6, skipLine));
    EXPECT_FALSE(db().taggedWorkflowsDidChange());
    // The folder is made in openDatabase(), which is not reached without the grant.
    EXPECT_FALSE(QFileInfo::exists(db().databaseFolder()));
    EXPECT_EQ(db().databasePath(),
              TestSupport::currentHome().dataHome() + QStringLiteral("/Quillet/Quillet.sqlite"));
}

TEST_F(QuilletDBTest, OpensWithTheV1SchemaAndAttachesTheShortcutsDatabase) {
    grantAccess();
    ASSERT_NE(db().dbQueue(), nullptr);
    EXPECT_TRUE(db().isAttached());
    // mid(1) leaves out the line logged when the grant reset the queue. The attachment comes
    // before the "initialized" line because openDatabase() attaches the library before dbQueue()
    // reports success.
    EXPECT_EQ(m_log.messages("QuilletDB").mid(1),
              (QStringList{QStringLiteral("Attached Shortcuts database for JOIN operations (read-only)"),
                           QStringLiteral("Quillet database initialized at ") + db().databasePath()}));

    // A separate sqlite3 process reads the schema from the file, which shows that the migration
    // was committed to disk and is not just visible on the application's own connection. The
    // sqlite3 command must be installed for this.
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {db().databasePath(), QStringLiteral(".schema")});
    ASSERT_TRUE(sqlite.waitForFinished(30000));
    const QString schema = QString::fromUtf8(sqlite.readAllStandardOutput());
    EXPECT_TRUE(schema.contains(QStringLiteral("CREATE TABLE workflow_tags (")));
    EXPECT_TRUE(schema.contains(QStringLiteral("id INTEGER PRIMARY KEY AUTOINCREMENT,")));
    EXPECT_TRUE(schema.contains(QStringLiteral("UNIQUE(workflow_id, target_bundle_id, submenu)")));
    EXPECT_TRUE(schema.contains(QStringLiteral(
        "CREATE INDEX idx_workflow_tags_target_bundle_id ON workflow_tags(target_bundle_id);")));
    EXPECT_TRUE(schema.contains(
        QStringLiteral("CREATE INDEX idx_workflow_tags_workflow_pk ON workflow_tags(workflow_pk);")));
}

TEST_F(QuilletDBTest, AFileFromAnEarlierRunOpensWithoutRunningV1Again) {
    grantAccess();
    const WorkflowTag stored =
        db().createWorkflowTag(tag(resizeImageID(), QStringLiteral("org.gnome.texteditor"), {}));
    // Dropping the instance closes its queue but leaves the file, as the end of a run would.
    QuilletDB::resetSharedForTesting();

    const auto queue = db().dbQueue();
    ASSERT_NE(queue, nullptr);
    // The migrator runs at this opening too, but finds "v1" recorded. Running the script a second
    // time would fail on the existing table, and dbQueue() would then answer null.
    EXPECT_EQ(DatabaseMigrator::appliedMigrations(*queue), QStringList{QStringLiteral("v1")});
    EXPECT_EQ(db().getWorkflowTags(resizeImageID()), std::vector<WorkflowTag>{stored});
}

TEST_F(QuilletDBTest, CreatedTagsComeBackAsStoredAndEveryWriteFlipsTheFlag) {
    grantAccess();
    // The spy listens to the current shared instance, so the instance must not be reset while the
    // signals are being counted.
    QSignalSpy flag(&db(), &QuilletDB::taggedWorkflowsDidChangeChanged);
    const WorkflowTag first = db().createWorkflowTag(tag(resizeImageID(), QStringLiteral("firefox-esr"), {}));
    const WorkflowTag second =
        db().createWorkflowTag(tag(resizeImageID(), std::nullopt, QStringLiteral("Tools")));
    EXPECT_EQ(first.id, 1);
    EXPECT_EQ(second.id, 2);
    // The stored row may differ from the one passed in by its id alone; the times must survive the
    // round trip.
    WorkflowTag expected = tag(resizeImageID(), QStringLiteral("firefox-esr"), {});
    expected.id = 1;
    EXPECT_EQ(first, expected);
    EXPECT_EQ(flag.count(), 2);
    // Two writes invert the flag twice, false to true to false, so its value is back where it
    // began. The number of signals is what proves that both changes were reported.
    EXPECT_FALSE(db().taggedWorkflowsDidChange());

    // Reads the raw column text, since a decoded tag would hide the format in which the time is
    // stored.
    const auto createdAt = db().dbQueue()->read([](DatabaseConnection& connection) {
        return connection.fetchOne(QStringLiteral("SELECT created_at FROM workflow_tags WHERE id = 1"), {},
                                   [](const DatabaseRow& row) { return row.text("created_at"); });
    });
    EXPECT_EQ(createdAt, QStringLiteral("2025-03-04 05:06:07.890"));

    db().deleteWorkflowTag(1);
    // No row has the id 99. Deleting it is no error in SQL, so the deletion is still logged and
    // reported, and the signal count goes from 2 to 4.
    db().deleteWorkflowTag(99);
    EXPECT_EQ(flag.count(), 4);
    EXPECT_TRUE(m_log.messages("QuilletDB").contains(QStringLiteral("Deleted workflow tag with ID: 99")));
    EXPECT_EQ(db().getWorkflowTags(resizeImageID()), std::vector<WorkflowTag>{second});
}

TEST_F(QuilletDBTest, ADuplicateTagFailsAndLeavesTheFlagWhileNullGlobalTagsAreNotDuplicates) {
    grantAccess();
    db().createWorkflowTag(
        tag(resizeImageID(), QStringLiteral("org.gnome.texteditor"), QStringLiteral("Tools")));
    const bool flagBefore = db().taggedWorkflowsDidChange();
    QSignalSpy flag(&db(), &QuilletDB::taggedWorkflowsDidChangeChanged);
    try {
        db().createWorkflowTag(
            tag(resizeImageID(), QStringLiteral("org.gnome.texteditor"), QStringLiteral("Tools")));
        ADD_FAILURE() << "the duplicate was accepted";
    } catch (const DatabaseError& error) {
        // 19 is SQLITE_CONSTRAINT. It arrives as SQLite's own error and is not translated into a
        // QuilletDBError.
        EXPECT_EQ(error.resultCode(), 19);
    }
    // The failing insert throws out of createWorkflowTag() before recordChange() runs, so
    // observers are not made to reload for nothing.
    EXPECT_EQ(db().taggedWorkflowsDidChange(), flagBefore);
    EXPECT_EQ(flag.count(), 0);

    // SQLite treats NULLs as distinct in a UNIQUE constraint.
    db().createWorkflowTag(tag(resizeImageID(), std::nullopt, std::nullopt));
    db().createWorkflowTag(tag(resizeImageID(), std::nullopt, std::nullopt));
    // One tag with a target and a submenu plus two with neither make three.
    EXPECT_EQ(db().getWorkflowTags(resizeImageID()).size(), 3u);
}

TEST_F(QuilletDBTest, WritesIntoTheAttachedShortcutsDatabaseFail) {
    grantAccess();
    const auto queue = db().dbQueue();
    ASSERT_NE(queue, nullptr);
    try {
        queue->write([](DatabaseConnection& connection) {
            connection.execute(QStringLiteral("UPDATE shortcuts.ZSHORTCUT SET ZNAME = 'Changed'"));
        });
        ADD_FAILURE() << "the Shortcuts database was written";
    } catch (const DatabaseError& error) {
        // 8 is SQLITE_READONLY. The tag database itself is writable on this connection; the
        // refusal comes from "mode=ro" in the URI under which the library is attached.
        EXPECT_EQ(error.resultCode(), 8);
    }
    EXPECT_EQ(db().getWorkflowInfo(resizeImageID()), (WorkflowInfo{1, QStringLiteral("Resize Image")}));
}

TEST_F(QuilletDBTest, AHomeHoldingQuestionMarkHashAndPercentAttachesTheRightFileReadOnly) {
    const QString base = TestSupport::currentHome().path();
    // Each special character would lead elsewhere if left as it is: "?" starts the query, "#"
    // starts a fragment that would swallow "?mode=ro", and "%41" would be decoded to "A", giving
    // "hoAme".
    const QString home = base + QStringLiteral("/we?ird#ho%41me");
    ASSERT_TRUE(QDir().mkpath(home));
    // HOME has to change before the first db() call, because QuilletDB works out its paths in its
    // constructor and keeps them as constants.
    qputenv("HOME", home.toUtf8());
    // What a "file:" name with the plain path would open instead: the path up to the "?".
    ShortcutsLibraryBuilder decoy;
    decoy.addWorkflow(QStringLiteral("Wrong"), {});
    decoy.write(base + QStringLiteral("/we"));
    ShortcutsLibraryBuilder library;
    library.addWorkflow(QStringLiteral("Right"), {});
    m_env.writeLibrary(library);
    // Makes sure that the environment follows the new HOME; otherwise the library would lie in the
    // old home and the test would prove nothing about the encoding.
    ASSERT_EQ(m_env.libraryPath(), home + QStringLiteral("/Library/Shortcuts/Shortcuts.sqlite"));
    m_env.storeFolderBookmark();
    ShortcutsFolderAccess::shared();
    m_env.clock().runUntilIdle();

    ASSERT_NE(db().dbQueue(), nullptr);
    EXPECT_EQ(db().getWorkflowInfo(ShortcutsLibraryBuilder::workflowIDForTitle(QStringLiteral("Right"))),
              (WorkflowInfo{1, QStringLiteral("Right")}));
    // Finding the decoy's workflow would mean that the path had been cut off at the "?".
    EXPECT_EQ(db().getWorkflowInfo(ShortcutsLibraryBuilder::workflowIDForTitle(QStringLiteral("Wrong"))),
              std::nullopt);
    // The write must fail here as well, which shows that "mode=ro" still reaches SQLite as a
    // parameter behind such a path.
    EXPECT_THROW(db().dbQueue()->write([](DatabaseConnection& connection) {
        connection.execute(QStringLiteral("DELETE FROM shortcuts.ZSHORTCUT"));
    }),
                 DatabaseError);
}

TEST_F(QuilletDBTest, TheAttachURIEncodesThePathAndKeepsReadOnlyMode) {
    // The second path turns "?", "#", "%" and the space into %3F, %23, %25 and %20, while the
    // slashes stay. In the third, "ë" is encoded as its two UTF-8 bytes, C3 and AB.
    const struct {
        QString path;
        QString uri;
    } cases[] = {
        {QStringLiteral("/home/ann/Library/Shortcuts/Shortcuts.sqlite"),
         QStringLiteral("file:/home/ann/Library/Shortcuts/Shortcuts.sqlite?mode=ro")},
        {QStringLiteral("/home/a?b#c%d e/S.sqlite"),
         QStringLiteral("file:/home/a%3Fb%23c%25d%20e/S.sqlite?mode=ro")},
        {QStringLiteral("/home/zoë/S.sqlite"), QStringLiteral("file:/home/zo%C3%AB/S.sqlite?mode=ro")},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(QuilletDB::readOnlyDatabaseURI(testCase.path), testCase.uri);
    }
}

TEST_F(QuilletDBTest, WorkflowInfoIsNoneForUnknownWorkflowsAndForANullName) {
    grantAccess();
    EXPECT_EQ(db().getWorkflowInfo(QStringLiteral("UNKNOWN")), std::nullopt);
    // This row exists but its name is NULL, and getWorkflowInfo() answers none for it just as for
    // an unknown identifier.
    EXPECT_EQ(db().getWorkflowInfo(QStringLiteral("NAMELESS")), std::nullopt);
    EXPECT_EQ(db().getWorkflowInfo(ShortcutsLibraryBuilder::workflowIDForTitle(QStringLiteral("Word Count"))),
              (WorkflowInfo{2, QStringLiteral("Word Count")}));
}

TEST_F(QuilletDBTest, TagExistenceTellsNoneFromTheEmptyText) {
    grantAccess();
    const QString id = resizeImageID();
    // Three tags of one workflow: target NULL with submenu "Tools", an empty target with submenu
    // NULL, and a named target with submenu NULL. The cases below vary one of these at a time.
    db().createWorkflowTag(tag(id, std::nullopt, QStringLiteral("Tools")));
    // QString() inside the optional is a value, so it is stored as empty text and not as NULL.
    db().createWorkflowTag(tag(id, QString(), std::nullopt));
    db().createWorkflowTag(tag(id, QStringLiteral("org.gnome.texteditor"), std::nullopt));
    // A case matches only when both columns do. None with none is false, since no tag has NULL in
    // both, and "tools" is false because the comparison respects case.
    const struct {
        std::optional<QString> target;
        std::optional<QString> submenu;
        bool exists;
    } cases[] = {
        {std::nullopt, QStringLiteral("Tools"), true},
        {QString(), QStringLiteral("Tools"), false},
        {std::nullopt, QStringLiteral("tools"), false},
        {std::nullopt, std::nullopt, false},
        {QString(), std::nullopt, true},
        {QString(), QString(), false},
        {QStringLiteral("org.gnome.texteditor"), std::nullopt, true},
        {QStringLiteral("org.gnome.TextEditor"), std::nullopt, false},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(db().workflowTagExists(id, testCase.target, testCase.submenu), testCase.exists)
            << testCase.target.value_or(QStringLiteral("<none>")).toStdString() << " / "
            << testCase.submenu.value_or(QStringLiteral("<none>")).toStdString();
    }
    // The same target and submenu exist, but under another workflow, so the identifier must take
    // part in the match.
    EXPECT_FALSE(db().workflowTagExists(QStringLiteral("other"), std::nullopt, QStringLiteral("Tools")));
}

TEST_F(QuilletDBTest, AnUnreadableStoredTagFailsTheWholeRead) {
    grantAccess();
    db().createWorkflowTag(tag(resizeImageID(), std::nullopt, std::nullopt));
    // Goes around createWorkflowTag(), which could not write such times, to store a row whose
    // dates are plain words.
    db().dbQueue()->write([](DatabaseConnection& connection) {
        connection.execute(QStringLiteral("INSERT INTO workflow_tags (workflow_id, workflow_pk, created_at, "
                                          "updated_at) VALUES (?, 1, 'yesterday', 'today')"),
                           {resizeImageID()});
    });
    // The readable tag stored first is not returned either: one bad row makes the read throw
    // instead of giving a shorter list that looks complete.
    EXPECT_THROW(db().getWorkflowTags(resizeImageID()), RowDecodingError);
}

TEST_F(QuilletDBTest, TheQueueStaysUntilResetAndIsThenReopenedAndAttachedAgain) {
    grantAccess();
    const auto first = db().dbQueue();
    ASSERT_NE(first, nullptr);
    // Both forms of the bookmark are cleared, and the clock runs so that the loss of the grant has
    // taken effect before it is asserted.
    ShortcutsFolderAccess::shared().setBookmarkBase64(std::nullopt);
    ShortcutsFolderAccess::shared().setBookmarkURL(std::nullopt);
    m_env.clock().runUntilIdle();
    ASSERT_FALSE(ShortcutsFolderAccess::shared().isGranted());
    // Losing the grant does not close an open queue.
    EXPECT_EQ(db().dbQueue(), first);

    // A new access object finds the stored bookmark and is granted anew, which triggers the reset
    // that QuilletDB registered for grants.
    m_env.storeFolderBookmark();
    ShortcutsFolderAccess::resetSharedForTesting();
    ShortcutsFolderAccess::shared();
    m_env.clock().runUntilIdle();
    // The grant discarded the queue, and the reload of the tagged workflows that follows it reopened it.
    const auto second = db().dbQueue();
    ASSERT_NE(second, nullptr);
    // The first queue is still held by this test, so the new one cannot have been given the same
    // address and comparing the pointers is meaningful.
    EXPECT_NE(second, first);
    EXPECT_TRUE(db().isAttached());
    // One attachment for each of the two queues; reopening must not skip it because of what the
    // discarded queue had attached.
    EXPECT_EQ(m_log.messages("QuilletDB")
                  .count(QStringLiteral("Attached Shortcuts database for JOIN operations (read-only)")),
              2);
}

TEST_F(QuilletDBTest, TheTagDatabaseOpensWhenTheLibraryCannotBeAttachedAndAttachesItOnceItCan) {
    ASSERT_TRUE(QDir().mkpath(m_env.shortcutsFolder()));
    ShortcutsLibraryBuilder library;
    library.addWorkflow(QStringLiteral("Resize Image"), {});
    // Truncates the file before writing, so nothing of an earlier library remains behind the new
    // bytes.
    const auto writeBytes = [this](const QByteArray& bytes) {
        QFile file(m_env.libraryPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    };
    // Lives outside the cases because the lock must last after breakLibrary() returns, until the
    // round releases it.
    std::unique_ptr<SQLite::Database> lockHolder;
    // Four ways for the attachment to fail: no file, a file cut down to its first 100 bytes, a
    // file that is no database, and an intact one locked by another connection. The last fails at
    // once because QuilletDB's connection has a busy timeout of 0.
    const struct {
        const char* name;
        std::function<void()> breakLibrary;
    } cases[] = {
        {"missing", [] {}},
        {"truncated",
         [&] {
             m_env.writeLibrary(library);
             QFile file(m_env.libraryPath());
             ASSERT_TRUE(file.open(QIODevice::ReadOnly));
             const QByteArray head = file.read(100);
             file.close();
             writeBytes(head);
         }},
        {"garbage", [&] { writeBytes(QByteArray(4096, 'x')); }},
        {"locked",
         [&] {
             m_env.writeLibrary(library);
             lockHolder = std::make_unique<SQLite::Database>(m_env.libraryPath().toStdString(),
                                                             SQLite::OPEN_READWRITE);
             lockHolder->exec("BEGIN EXCLUSIVE");
         }},
    };
    for (const auto& row : cases) {
        row.breakLibrary();
        m_env.storeFolderBookmark();
        ShortcutsFolderAccess::shared();
        m_env.clock().runUntilIdle();
        ASSERT_TRUE(ShortcutsFolderAccess::shared().isGranted()) << row.name;

        // openDatabase() swallows the failed attachment, so a queue is returned although nothing
        // is attached.
        const auto queue = db().dbQueue();
        ASSERT_NE(queue, nullptr) << row.name;
        EXPECT_FALSE(db().isAttached()) << row.name;
        EXPECT_EQ(
            m_log.messages("QuilletDB").filter(QStringLiteral("Failed to attach Shortcuts database")).size(),
            1)
            << row.name;
        // The user's own tags are there all the same.
        db().createWorkflowTag(tag(resizeImageID(), QStringLiteral("com.example.editor"), std::nullopt));
        // Counts exactly one tag, which holds in later rounds only because the database file is
        // removed at the end of each.
        EXPECT_EQ(db().getWorkflowTags(resizeImageID()).size(), 1u) << row.name;
        // With nothing attached, the refresh tries again and meets the same broken library, so it
        // answers false.
        EXPECT_FALSE(db().refreshShortcutsAttachment()) << row.name << ": still unreadable";

        // The lock is released before the library is rewritten; while it was held, the new
        // attachment would fail as before.
        lockHolder.reset();
        m_env.writeLibrary(library);
        const bool flag = db().taggedWorkflowsDidChange();
        EXPECT_TRUE(db().refreshShortcutsAttachment()) << row.name;
        EXPECT_TRUE(db().isAttached()) << row.name;
        EXPECT_NE(db().taggedWorkflowsDidChange(), flag) << row.name << ": the lists are told";
        EXPECT_EQ(db().getWorkflowInfo(resizeImageID())->name, QStringLiteral("Resize Image")) << row.name;
        // The library is unchanged now, so no new attachment is made, yet the flag must still
        // flip: the return value and the notification are independent.
        const bool attachedFlag = db().taggedWorkflowsDidChange();
        EXPECT_FALSE(db().refreshShortcutsAttachment()) << row.name << ": the same file is attached once";
        EXPECT_NE(db().taggedWorkflowsDidChange(), attachedFlag)
            << row.name << ": the lists are told, since the change may have renamed workflows";
        // The late attachment was made on the queue already open, so callers holding that queue
        // see the library too.
        EXPECT_EQ(db().dbQueue(), queue) << row.name;

        // Called by hand to drop the shared instances, and with them the open connections, before
        // the files are deleted. The log is cleared because the next round again expects exactly
        // one failure line.
        TearDown();
        m_log.clear();
        ASSERT_TRUE(QFile::remove(m_env.libraryPath()));
        ASSERT_TRUE(QFile::remove(db().databasePath()));
    }
}

TEST_F(QuilletDBTest, TheFolderAndTheDatabaseAreTheUsersAlone) {
    // Keeps only the user, group and other bits. Qt also reports owner bits for the same file, and
    // these would upset the comparison with plain user bits.
    const auto modeOf = [](const QString& path) {
        return static_cast<int>(QFileInfo(path).permissions() &
                                (QFile::ReadUser | QFile::WriteUser | QFile::ExeUser | QFile::ReadGroup |
                                 QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                                 QFile::ExeOther));
    };
    const int userReadWrite = QFile::ReadUser | QFile::WriteUser;
    grantAccess();
    ASSERT_NE(db().dbQueue(), nullptr);
    db().createWorkflowTag(tag(resizeImageID(), std::nullopt, std::nullopt));
    EXPECT_EQ(modeOf(db().databaseFolder()), userReadWrite | QFile::ExeUser);
    EXPECT_EQ(modeOf(db().databasePath()), userReadWrite);
    // Which of these companion files exist depends on the journal mode and the moment, so only
    // those present are checked.
    for (const QString& suffix :
         {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        if (QFileInfo::exists(db().databasePath() + suffix)) {
            EXPECT_EQ(modeOf(db().databasePath() + suffix), userReadWrite) << suffix.toStdString();
        }
    }

    // A file an earlier version left readable by others is tightened when it is opened.
    QuilletDB::resetSharedForTesting();
    // The instance was dropped first because the mode is tightened while the database is being
    // opened; a queue already open would leave the file as it is.
    ASSERT_TRUE(QFile::setPermissions(db().databasePath(), QFile::ReadOwner | QFile::WriteOwner |
                                                               QFile::ReadGroup | QFile::ReadOther));
    ASSERT_NE(db().dbQueue(), nullptr);
    EXPECT_EQ(modeOf(db().databasePath()), userReadWrite);
}

// As root too: the test's own thread gets no privilege over the modes it sets.
TEST_F(QuilletDBTest, ATagDatabaseThatCannotBeWrittenIsReadAndRefusesChangesUntilItCanBeWrittenAgain) {
    grantAccess();
    const WorkflowTag stored =
        db().createWorkflowTag(tag(resizeImageID(), QStringLiteral("firefox-esr"), {}));
    const QFile::Permissions readWrite = QFile::ReadOwner | QFile::WriteOwner;
    const QFile::Permissions folderMode = readWrite | QFile::ExeOwner;
    // Either restriction is enough: canWrite() asks for both the folder and the file, so a
    // writable file in a read-only folder is opened read-only too.
    const struct {
        const char* label;
        QString path;
        QFile::Permissions readOnly;
        QFile::Permissions writable;
    } cases[] = {
        {"read-only file", db().databasePath(), QFile::ReadOwner, readWrite},
        {"read-only folder", db().databaseFolder(), QFile::ReadOwner | QFile::ExeOwner, folderMode},
    };
    const TestSupport::PermissionChecks permissionChecks;
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        // A fresh instance has to open the database under the new mode, and the cleared log can
        // then hold only this round's messages.
        QuilletDB::resetSharedForTesting();
        m_log.clear();
        ASSERT_TRUE(QFile::setPermissions(testCase.path, testCase.readOnly));

        ASSERT_NE(db().dbQueue(), nullptr);
        EXPECT_TRUE(db().isReadOnly());
        EXPECT_TRUE(db().isAttached());
        EXPECT_EQ(db().getWorkflowTags(resizeImageID()), std::vector<WorkflowTag>{stored});
        EXPECT_EQ(db().getWorkflowInfo(resizeImageID())->name, QStringLiteral("Resize Image"));
        // Answers the code of the error thrown by the change, or -1 when the change went through,
        // so an accepted write cannot pass for a refusal.
        const auto readOnlyCode = [](const std::function<void()>& change) {
            try {
                change();
            } catch (const ErrorException& exception) {
                EXPECT_EQ(exception.error().domain(), QStringLiteral("QuilletDBError"));
                return exception.error().code();
            }
            return -1;
        };
        EXPECT_EQ(readOnlyCode([&] { db().createWorkflowTag(tag(resizeImageID(), std::nullopt, {})); }),
                  static_cast<int>(QuilletDBError::readOnly));
        EXPECT_EQ(readOnlyCode([&] { db().deleteWorkflowTag(*stored.id); }),
                  static_cast<int>(QuilletDBError::readOnly));
        EXPECT_EQ(db().getWorkflowTags(resizeImageID()), std::vector<WorkflowTag>{stored});
        // The user's choice of mode stays as it was.
        EXPECT_EQ(QFileInfo(testCase.path).permissions() & folderMode, testCase.readOnly);
        EXPECT_TRUE(m_log.messages("QuilletDB")
                        .join(QLatin1Char('\n'))
                        .contains(QStringLiteral("cannot be written")));

        // No reset is needed: the next write passes through dbQueue(), which notices that a
        // read-only database can be written again and reopens it.
        ASSERT_TRUE(QFile::setPermissions(testCase.path, testCase.writable));
        const WorkflowTag added = db().createWorkflowTag(tag(resizeImageID(), std::nullopt, {}));
        EXPECT_FALSE(db().isReadOnly());
        // Removes the extra tag so that the second case again finds just the one stored at the
        // start.
        db().deleteWorkflowTag(*added.id);
        EXPECT_EQ(db().getWorkflowTags(resizeImageID()), std::vector<WorkflowTag>{stored});
    }
}

// No tag yet and nowhere to keep one: reads answer no tags (the library's workflows are still found), every
// change is refused as read-only, and the database is made once its folder can be written. As root too.
TEST_F(QuilletDBTest, WithoutADatabaseThatCanBeCreatedNoTagsAreReadAndChangesAreRefusedUntilItCanBe) {
    grantAccess();
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner;
    const QFile::Permissions writable = readOnly | QFile::WriteOwner;
    const QString dataHome = TestSupport::currentHome().dataHome();
    const struct {
        const char* label;
        // The folder made read-only; the data folder is missing when it is the one above it.
        QString readOnlyFolder;
    } cases[] = {
        {"read-only data folder without a database", db().databaseFolder()},
        {"read-only folder above a missing data folder", dataHome},
    };
    const TestSupport::PermissionChecks permissionChecks;
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        QuilletDB::resetSharedForTesting();
        // db() only supplies the path here; making an instance does not open the database, so the
        // folder is not created again.
        ASSERT_TRUE(QDir(db().databaseFolder()).removeRecursively());
        // The first case needs an existing, empty folder. In the second it stays missing, and
        // canWrite() climbs to the nearest existing parent, which is the read-only one.
        if (testCase.readOnlyFolder == db().databaseFolder()) {
            ASSERT_TRUE(QDir().mkpath(db().databaseFolder()));
        }
        m_log.clear();
        ASSERT_TRUE(QFile::setPermissions(testCase.readOnlyFolder, readOnly));

        ASSERT_NE(db().dbQueue(), nullptr);
        EXPECT_TRUE(db().isReadOnly());
        // The library is attached to the in-memory database as well, which is why workflows can be
        // looked up although no tag can be stored.
        EXPECT_TRUE(db().isAttached());
        EXPECT_EQ(db().getWorkflowTags(resizeImageID()), std::vector<WorkflowTag>{});
        EXPECT_EQ(db().getWorkflowInfo(resizeImageID())->name, QStringLiteral("Resize Image"));
        EXPECT_FALSE(db().workflowTagExists(resizeImageID(), std::nullopt, std::nullopt));
        // Both changes are refused before any SQL runs. Without that, they would succeed in the
        // in-memory table and be lost with it.
        for (const std::function<void()>& change : std::initializer_list<std::function<void()>>{
                 [&] { db().createWorkflowTag(tag(resizeImageID(), std::nullopt, {})); },
                 [&] { db().deleteWorkflowTag(1); }}) {
            try {
                change();
                ADD_FAILURE() << "a change was made";
            } catch (const ErrorException& exception) {
                EXPECT_EQ(exception.error(), toError(QuilletDBError::readOnly));
            }
        }
        EXPECT_FALSE(QFileInfo::exists(db().databasePath()));
        EXPECT_TRUE(m_log.messages("QuilletDB")
                        .join(QLatin1Char('\n'))
                        .contains(QStringLiteral("does not exist and cannot be created")));

        ASSERT_TRUE(QFile::setPermissions(testCase.readOnlyFolder, writable));
        const WorkflowTag added = db().createWorkflowTag(tag(resizeImageID(), std::nullopt, {}));
        EXPECT_FALSE(db().isReadOnly());
        EXPECT_TRUE(QFileInfo::exists(db().databasePath()));
        EXPECT_EQ(db().getWorkflowTags(resizeImageID()), std::vector<WorkflowTag>{added});
    }
}

TEST_F(QuilletDBTest, ALinkedDataFolderOrAHardLinkedDatabaseIsRefused) {
    grantAccess();
    const QString elsewhere = TestSupport::currentHome().path() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // Open to everyone, so that a lack of permission cannot be what stops the database from being
    // opened there.
    ASSERT_TRUE(QFile::setPermissions(
        elsewhere, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                       QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                       QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther));
    const struct {
        const char* label;
        std::function<void()> arrange;
        QString reason;
    } cases[] = {
        {"linked folder",
         [&] {
             ASSERT_TRUE(QDir(db().databaseFolder()).removeRecursively());
             ASSERT_TRUE(QFile::link(elsewhere, db().databaseFolder()));
         },
         QStringLiteral("is a symbolic link")},
        {"hard-linked database",
         [&] {
             ASSERT_TRUE(QDir().mkpath(db().databaseFolder()));
             // A hard link gives the database's path to a file that already has another name, so
             // writing tags would change that file too.
             ASSERT_EQ(::link(QFile::encodeName(elsewhere + QStringLiteral("/someone.sqlite")).constData(),
                              QFile::encodeName(db().databasePath()).constData()),
                       0);
         },
         QStringLiteral("it has other names")},
    };
    // Created before the loop, since the hard link needs an existing file to point to. It is left
    // empty, so any write into it would show in its size.
    QFile someone(elsewhere + QStringLiteral("/someone.sqlite"));
    ASSERT_TRUE(someone.open(QIODevice::WriteOnly));
    someone.close();
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        QuilletDB::resetSharedForTesting();
        // The link goes first: removing its contents would empty the folder it leads to.
        QFile::remove(db().databaseFolder());
        QDir(db().databaseFolder()).removeRecursively();
        testCase.arrange();
        m_log.clear();

        // The problem is thrown while the folder or the file is being prepared, before SQLite
        // opens anything. dbQueue() catches it, logs the reason and answers null.
        EXPECT_EQ(db().dbQueue(), nullptr);
        EXPECT_TRUE(m_log.messages("QuilletDB").join(QLatin1Char('\n')).contains(testCase.reason))
            << m_log.messages("QuilletDB").join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(QFileInfo(elsewhere + QStringLiteral("/someone.sqlite")).size(), 0);
        // The folder still holds just that one file: no database or journal was created through
        // the link.
        EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("someone.sqlite")});
    }
}
