/*
 * Exercises the diagnostics log against real files in a temporary home: where it lives, its
 * permissions, how it is trimmed, and what it refuses to open. The tests follow one pattern: they
 * prepare the file system, call setUp(), record lines, then check the log's contents and the files
 * themselves. A refused log is also written to afterwards, to show that the line goes nowhere.
 */
#include <algorithm>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "Plinth/Diagnosing/DiagnosticsLog.h"
#include "TestSupport/TemporaryHome.h"

namespace {

// Uses lstat() so that a symbolic link would be reported as itself and not as its target. The
// result includes the file type, which is why callers mask it with 07777.
mode_t modeOf(const QString& path) {
    struct stat status = {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A failing ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened yields a marker text, so it is not mistaken for an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
}

} // namespace

TEST(DiagnosticsLog, LivesInTheStateFolderAndIsPrivate) {
    DiagnosticsLog log;
    const QString folder = TestSupport::currentHome().stateHome() + QStringLiteral("/co.ferrowin.Quillet");
    EXPECT_EQ(log.filePath(), folder + QStringLiteral("/diagnostics.log"));
    ASSERT_FALSE(log.setUp().has_value());
    log.record(QStringLiteral("hello"), "/src/Some File.cpp", "run", 42);
    // Only the last part of the source path appears in the line, and a space in it is kept.
    EXPECT_TRUE(log.contents().contains(QStringLiteral("[Some File.cpp:42 run] hello")));
    EXPECT_EQ(modeOf(folder) & 07777, 0700u);
    EXPECT_EQ(modeOf(log.filePath()) & 07777, 0600u);
}

TEST(DiagnosticsLog, ItsOpenStateFolderIsMadePrivateAndALinkInItsPlaceIsRefused) {
    const QString folder = TestSupport::currentHome().stateHome() + QStringLiteral("/co.ferrowin.Quillet");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Starts from a folder others can read, to show that setUp() tightens one that already exists.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    {
        // The scope ends this log before its folder is removed and replaced below.
        DiagnosticsLog log;
        ASSERT_FALSE(log.setUp().has_value());
        EXPECT_EQ(modeOf(folder) & 07777, 0700u);
    }

    // Another program put a link to a folder everyone may write in place of ours.
    const QString open = TestSupport::currentHome().path() + QStringLiteral("/open");
    ASSERT_TRUE(QDir().mkpath(open));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QFile::link(open, folder));
    DiagnosticsLog log;
    const auto error = log.setUp();
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->toString().contains(QStringLiteral("is a symbolic link")))
        << error->toString().toStdString();
    // After a failed setUp() a recorded line must be dropped, not written through the link. The
    // next check counts hidden files as well, so a file under any name would show.
    log.record(QStringLiteral("private"), "f.cpp", "run", 1);
    EXPECT_TRUE(QDir(open).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    // The mode is still 0777, so the tightening to 0700 was not applied through the link either.
    EXPECT_EQ(modeOf(open) & 07777, 0777u);
}

TEST(DiagnosticsLog, KeepsRecentHistoryWhenTheFileGrowsTooLarge) {
    const QString path = TestSupport::currentHome().path() + QStringLiteral("/big.log");
    {
        // The scope closes the file, which flushes it before the log opens it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray line(99, 'x');
        // 20,000 lines of 100 bytes make 2,000,000 bytes, well over the limit of 1,048,576, so
        // setUp() has to trim.
        for (int index = 0; index < 20000; ++index) {
            file.write(line + '\n');
        }
        file.write("newest line\n");
    }
    DiagnosticsLog log(path);
    ASSERT_FALSE(log.setUp().has_value());
    EXPECT_LE(QFileInfo(path).size(), 1024 * 1024);
    EXPECT_TRUE(log.contents().endsWith(QStringLiteral("newest line\n")));
    EXPECT_TRUE(log.contents().startsWith(QStringLiteral("xxx")));
    // Shows that appending still works on the trimmed file.
    log.record(QStringLiteral("after trimming"), "f.cpp", "run", 1);
    EXPECT_TRUE(log.contents().endsWith(QStringLiteral("[f.cpp:1 run] after trimming\n")));
}

// A running application keeps its log bounded: the newest lines stay, and the file is rewritten only now and
// then, never per line.
TEST(DiagnosticsLog, StaysBoundedWhileItGrowsAndKeepsTheNewestLines) {
    DiagnosticsLog log(TestSupport::currentHome().path() + QStringLiteral("/running.log"));
    ASSERT_FALSE(log.setUp().has_value());
    const QString padding(400, QLatin1Char('p'));
    constexpr int lines = 8000;
    qint64 largest = 0;
    qint64 previous = 0;
    int rewrites = 0;
    for (int index = 0; index < lines; ++index) {
        log.record(QStringLiteral("line %1 ").arg(index) + padding, "f.cpp", "run", 1);
        // Often enough to see every rewrite: one comes after thousands of lines.
        if (index % 20 != 0) {
            continue;
        }
        const qint64 size = QFileInfo(log.filePath()).size();
        largest = std::max(largest, size);
        // Appending only makes the file grow, so a smaller size than at the last sample means a
        // rewrite. The 20 lines between samples add roughly 9 KB, far too little to hide a drop of
        // half a megabyte.
        rewrites += size < previous ? 1 : 0;
        previous = size;
    }
    EXPECT_LE(largest, 1024 * 1024);
    // About 3.6 MB written, half a megabyte dropped at a time.
    EXPECT_GE(rewrites, 4);
    // The first rewrite comes after about 1 MB and the others about every half megabyte, so 3.6 MB
    // gives around five. The range leaves room for the length of each line's head.
    EXPECT_LE(rewrites, 6);

    const QStringList kept = log.contents().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GT(kept.size(), 1000);
    // Whole lines, the newest ones, none missing in between.
    const int first = lines - static_cast<int>(kept.size());
    // If 1,200 lines were kept, first is 6,800, so the kept lines must be numbers 6,800 to 7,999
    // in order.
    for (int index = 0; index < kept.size(); ++index) {
        EXPECT_TRUE(kept[index].endsWith(QStringLiteral("] line %1 ").arg(first + index) + padding))
            << kept[index].toStdString();
    }
}

// One line of about 4 MB cannot fit into a file limited to 1 MB, so it has to be shortened without
// displacing its neighbours.
TEST(DiagnosticsLog, CutsALineLongerThanTheHistoryItKeeps) {
    DiagnosticsLog log(TestSupport::currentHome().path() + QStringLiteral("/long.log"));
    ASSERT_FALSE(log.setUp().has_value());
    log.record(QStringLiteral("before"), "f.cpp", "run", 1);
    // Multi-byte characters, so the cut has to fall between them.
    log.record(QString(2 * 1024 * 1024, QChar(0x00E9)), "f.cpp", "run", 2);
    log.record(QStringLiteral("after"), "f.cpp", "run", 3);

    EXPECT_LE(QFileInfo(log.filePath()).size(), 1024 * 1024);
    const QByteArray bytes = readFile(log.filePath());
    // Decoding replaces a broken sequence with the replacement character, so the bytes survive the
    // round trip only if each character is whole.
    EXPECT_TRUE(QString::fromUtf8(bytes).toUtf8() == bytes) << "a character was cut in half";
    const QStringList kept = QString::fromUtf8(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(kept.size(), 3);
    EXPECT_TRUE(kept[0].endsWith(QStringLiteral("] before")));
    // The line's own size: its ASCII head, two bytes for each character, its line break.
    const qsizetype head = kept[1].indexOf(QStringLiteral("] ")) + 2;
    // The note gives the size before the cut. With a head of 40 bytes it would be 40 + 4,194,304 +
    // 1 = 4,194,345.
    EXPECT_TRUE(kept[1].endsWith(QStringLiteral(" … (cut from %1 bytes)").arg(head + 4 * 1024 * 1024 + 1)))
        << kept[1].right(60).toStdString();
    EXPECT_TRUE(kept[2].endsWith(QStringLiteral("] after")));
}

// Something planted where the log goes is refused: nothing is written, chmodded or trimmed through it.
TEST(DiagnosticsLog, RefusesAnythingButItsOwnRegularFile) {
    const QString home = TestSupport::currentHome().path();
    const QString path = home + QStringLiteral("/state/diagnostics.log");
    const QString victim = home + QStringLiteral("/victim");
    // Larger than the log's limit, so trimming would show.
    const QByteArray victimBytes = QByteArray(2 * 1024 * 1024, 'v') + "\nlast\n";
    // Each case plants one kind of obstacle at the log's path and names a piece of the error that
    // setUp() must return. The lambdas capture nothing, so they convert to plain function
    // pointers.
    const struct {
        const char* what;
        bool (*plant)(const QString& path, const QString& victim);
        const char* reason;
    } cases[] = {
        {"symbolic link", [](const QString& at, const QString& to) { return QFile::link(to, at); },
         "it is a symbolic link"},
        {"hard link",
         [](const QString& at, const QString& to) {
             return ::link(QFile::encodeName(to).constData(), QFile::encodeName(at).constData()) == 0;
         },
         "it has other names"},
        {"FIFO",
         [](const QString& at, const QString&) {
             return ::mkfifo(QFile::encodeName(at).constData(), 0600) == 0;
         },
         "it is not a regular file"},
        {"folder",
         [](const QString& at, const QString&) {
             return ::mkdir(QFile::encodeName(at).constData(), 0700) == 0;
         },
         "Is a directory"},
    };
    for (const auto& testCase : cases) {
        // Clears the previous case: remove() deals with the links and the FIFO, and rmdir() with
        // the folder. Calls that find nothing to do simply fail, as does mkdir() once the state
        // folder exists.
        QFile::remove(path);
        ::rmdir(QFile::encodeName(path).constData());
        ::mkdir(QFile::encodeName(home + QStringLiteral("/state")).constData(), 0700);
        writeFile(victim, victimBytes);
        // Set explicitly so that the umask has no influence. It differs from the log's 0600, so a
        // mode change made through a link would be seen below.
        ASSERT_EQ(::chmod(QFile::encodeName(victim).constData(), 0644), 0);
        ASSERT_TRUE(testCase.plant(path, victim)) << testCase.what;

        DiagnosticsLog log(path);
        const auto error = log.setUp();
        ASSERT_TRUE(error.has_value()) << testCase.what;
        EXPECT_TRUE(error->toString().contains(QString::fromUtf8(testCase.reason)))
            << testCase.what << ": " << error->toString().toStdString();
        log.record(QStringLiteral("secret"), "f.cpp", "run", 1);
        // For the two links this also shows that the victim's text is not read back as if it were
        // the log.
        EXPECT_TRUE(log.contents().isEmpty()) << testCase.what;
        // Matters for the links, which lead to the victim: neither the recorded line nor trimming
        // may have changed a byte of it.
        EXPECT_EQ(readFile(victim), victimBytes) << testCase.what;
        EXPECT_EQ(modeOf(victim) & 07777, 0644u) << testCase.what;
    }
}
