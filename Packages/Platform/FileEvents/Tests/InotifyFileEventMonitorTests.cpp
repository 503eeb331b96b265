/*
 * Exercises the inotify monitor against real files, a real SQLite database and the kernel's own
 * events. The fixture starts a monitor on a folder in the test's home and a task that collects its
 * stream into m_events. Each test changes files, calls deliverPending() and then looks at what was
 * collected. Failures of creation and start are provoked with an exhausted descriptor limit and
 * with unsuitable targets.
 */
#include <functional>

#include <SQLiteCpp/Database.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "Concurrency/Testing/TestClockScope.h"
#include "Platform/FileEvents/FileEventMonitor.h"
#include "Platform/FileEvents/FileEventsError.h"
#include "Platform/FileEvents/InotifyFileEventMonitor.h"
#include "Plinth/CustomProtocols/ErrorException.h"
#include "TestSupport/TemporaryHome.h"

using Concurrency::Task;
using Platform::FileEvent;
using Platform::FileEventKind;
using Platform::FileEventKinds;

namespace {

class InotifyMonitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = TestSupport::currentHome().home() + QStringLiteral("/Library/Shortcuts");
        ASSERT_TRUE(QDir().mkpath(m_folder));
    }

    QString path(const QString& name) const { return m_folder + QLatin1Char('/') + name; }

    // The caller must keep the returned monitor: destroying it ends the stream, and m_collector
    // then sets m_ended.
    std::unique_ptr<Platform::FileEventMonitor> startedMonitor() {
        auto monitor = Platform::FileEventMonitor::make(m_folder);
        monitor->start();
        m_collector = Concurrency::startTask([this, stream = monitor->events()]() -> Task<void> {
            while (auto event = co_await stream.next()) {
                m_events.push_back(*event);
            }
            m_ended = true;
        });
        return monitor;
    }

    // The kernel queues events while the writing call runs: one pass of the event loop reads them.
    void deliverPending() {
        QCoreApplication::processEvents();
        // The event loop pass only puts events into the stream; the collector takes them out when
        // the clock runs, so the order of these two steps matters.
        m_clock->runUntilIdle();
    }

    // Joins the kinds of all events for one exact name, since a single change may arrive as
    // several events. A write to a new file, for example, gives Created, Modified and Written.
    FileEventKinds kindsFor(const QString& name) const {
        FileEventKinds kinds;
        for (const FileEvent& event : m_events) {
            if (event.name == name) {
                kinds |= event.kinds;
            }
        }
        return kinds;
    }

    // The file is closed when out goes out of scope, which is what brings the Written event. A
    // failed assertion here leaves only this helper, not the calling test.
    static void append(const QString& file, const QByteArray& bytes) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::Append));
        ASSERT_EQ(out.write(bytes), bytes.size());
    }

    // Declared first so that it is destroyed last, after the collector task that runs on it.
    Concurrency::TestClockScope m_clock;
    QString m_folder;
    std::vector<FileEvent> m_events;
    bool m_ended = false;
    Task<void> m_collector;
};

} // namespace

TEST_F(InotifyMonitorTest, ReportsWritesCreationsDeletionsAndRenamesOfTheFolderEntries) {
    // Lies beside the watched folder, so that renames can cross its border in both directions.
    const QString outside = TestSupport::currentHome().path() + QStringLiteral("/outside");
    append(path(QStringLiteral("Shortcuts.sqlite")), "store");
    append(outside, "elsewhere");
    auto monitor = startedMonitor();

    // The rows build on each other and must keep their order: "old" comes from the fourth row and
    // is moved out by the last, and the fifth needs the name Shortcuts.sqlite to be free again.
    const struct {
        const char* name;
        std::function<void()> change;
        QString entry;
        FileEventKinds expected;
    } cases[] = {
        {"write into the store", [&] { append(path(QStringLiteral("Shortcuts.sqlite")), "page"); },
         QStringLiteral("Shortcuts.sqlite"), FileEventKind::Modified | FileEventKind::Written},
        {"new write-ahead log", [&] { append(path(QStringLiteral("Shortcuts.sqlite-wal")), "frame"); },
         QStringLiteral("Shortcuts.sqlite-wal"),
         FileEventKind::Created | FileEventKind::Modified | FileEventKind::Written},
        {"write-ahead log deleted",
         [&] { ASSERT_TRUE(QFile::remove(path(QStringLiteral("Shortcuts.sqlite-wal")))); },
         QStringLiteral("Shortcuts.sqlite-wal"), FileEventKind::Deleted},
        {"renamed away",
         [&] {
             ASSERT_TRUE(
                 QFile::rename(path(QStringLiteral("Shortcuts.sqlite")), path(QStringLiteral("old"))));
         },
         QStringLiteral("Shortcuts.sqlite"), FileEventKind::MovedOut},
        {"moved in from outside",
         [&] { ASSERT_TRUE(QFile::rename(outside, path(QStringLiteral("Shortcuts.sqlite")))); },
         QStringLiteral("Shortcuts.sqlite"), FileEventKind::MovedIn},
        {"moved out of the folder", [&] { ASSERT_TRUE(QFile::rename(path(QStringLiteral("old")), outside)); },
         QStringLiteral("old"), FileEventKind::MovedOut},
    };
    for (const auto& row : cases) {
        // Without this, kinds from earlier rows would count for this one: Shortcuts.sqlite appears
        // in three of them.
        m_events.clear();
        row.change();
        deliverPending();
        // Asks only that the expected kinds are among those seen, so additional kinds do not fail
        // a row. In the fourth row, the event for the new name "old" is left out by kindsFor.
        EXPECT_EQ(kindsFor(row.entry) & row.expected, row.expected) << row.name;
    }
    EXPECT_FALSE(m_ended);
}

TEST_F(InotifyMonitorTest, SeesSQLiteWritingItsWriteAheadLogAndCheckpointingIntoTheStore) {
    SQLite::Database db(path(QStringLiteral("Shortcuts.sqlite")).toStdString(),
                        SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // In this mode a commit is appended to the -wal file, and the store itself changes only at a
    // checkpoint.
    db.exec("PRAGMA journal_mode=WAL");
    // Turns off automatic checkpoints, so that the store is written only when the test asks for
    // it.
    db.exec("PRAGMA wal_autocheckpoint=0");
    db.exec("CREATE TABLE t (x)");
    // Moves the table's pages into the store and empties the log before watching starts, leaving
    // the insert below as the first change seen.
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    auto monitor = startedMonitor();

    db.exec("INSERT INTO t VALUES (1)");
    deliverPending();
    EXPECT_TRUE(kindsFor(QStringLiteral("Shortcuts.sqlite-wal")).testFlag(FileEventKind::Modified));
    // Holds because no checkpoint has run yet; the name comparison is exact, so events of the -wal
    // file do not count here.
    EXPECT_FALSE(kindsFor(QStringLiteral("Shortcuts.sqlite")).testFlag(FileEventKind::Modified));

    m_events.clear();
    // Copies the inserted row's page from the log into the store, which is the write expected
    // below.
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    deliverPending();
    EXPECT_TRUE(kindsFor(QStringLiteral("Shortcuts.sqlite")).testFlag(FileEventKind::Modified));
}

TEST_F(InotifyMonitorTest, StartingOnAMissingFolderOrAFileFails) {
    append(path(QStringLiteral("Shortcuts.sqlite")), "store");
    for (const QString& target :
         {path(QStringLiteral("missing")), path(QStringLiteral("Shortcuts.sqlite"))}) {
        // Constructed outside the try block: creating the inotify instance must succeed for either
        // target, and only start() may refuse it.
        Platform::InotifyFileEventMonitor monitor(target);
        try {
            monitor.start();
            ADD_FAILURE() << target.toStdString() << " was watched";
        } catch (const ErrorException& exception) {
            EXPECT_EQ(exception.error().domain(), QStringLiteral("FileEventsError"));
            EXPECT_EQ(exception.error().code(), static_cast<int>(Platform::FileEventsError::startFailed));
            EXPECT_TRUE(exception.error().description().contains(target)) << exception.what();
        }
    }
}

TEST_F(InotifyMonitorTest, CreationFailsWhenTheProcessHasNoDescriptorLeft) {
    rlimit original{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &original), 0);
    // open() gives the lowest free number, so every number below it is in use. It is closed again
    // at once, as only the number is needed.
    const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    // Every descriptor number below the limit is taken.
    rlimit exhausted = original;
    // The limit is one above the highest number allowed: if lowestFree is 7, only 0 to 6 are
    // permitted, and all are taken. Just the soft limit is lowered, so the process may raise it
    // again afterwards.
    exhausted.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &exhausted), 0);
    // Kept for later, because the limit must be restored before any assertion can leave the test;
    // otherwise the tests that follow would run without descriptors.
    std::optional<Error> error;
    try {
        Platform::FileEventMonitor::make(m_folder);
    } catch (const ErrorException& exception) {
        error = exception.error();
    }
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &original), 0);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code(), static_cast<int>(Platform::FileEventsError::creationFailed));
}

TEST_F(InotifyMonitorTest, RemovingTheFolderIsReportedAndEndsTheStream) {
    auto monitor = startedMonitor();
    ASSERT_TRUE(QDir(m_folder).removeRecursively());
    deliverPending();
    ASSERT_FALSE(m_events.empty());
    // Deleting the contents may be reported first, so only the last event is compared. Its name is
    // empty because it concerns the folder and not an entry.
    EXPECT_EQ(m_events.back(), (FileEvent{QString(), FileEventKind::FolderRemoved}));
    EXPECT_TRUE(m_ended);
}

TEST_F(InotifyMonitorTest, DestroyingTheMonitorEndsTheStream) {
    auto monitor = startedMonitor();
    append(path(QStringLiteral("Shortcuts.sqlite")), "page");
    // The write is still unread here, as no event loop pass has run since. The test leaves open
    // whether it is reported and requires only that the stream ends.
    monitor.reset();
    deliverPending();
    EXPECT_TRUE(m_ended);
}

TEST_F(InotifyMonitorTest, EntriesOfSubfoldersAreNotReported) {
    // Made before the monitor starts, since the creation of Sub itself would be reported as an
    // entry of the folder.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("Sub"))));
    auto monitor = startedMonitor();
    append(path(QStringLiteral("Sub/inner")), "x");
    deliverPending();
    EXPECT_TRUE(m_events.empty());
}
