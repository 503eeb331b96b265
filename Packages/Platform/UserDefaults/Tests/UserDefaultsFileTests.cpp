/*
 * Exercises how UserDefaults keeps its settings in a property list file: its mode, damaged or
 * unreadable files, failed writes, strings XML cannot hold and leftover temporary files. Most
 * tests put something on disk first, since the store reads its file when it is constructed. They
 * then write through that store and open another one on the same path to see what reached the
 * disk. Where messages matter, a LogCapture starts after the disk is prepared and before the step
 * under test, so it holds only what that step logs.
 */
#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "Platform/PropertyList/PropertyList.h"
#include "Platform/UnifiedLog/LogCapture.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "TestSupport/HostilePropertyLists.h"
#include "TestSupport/TemporaryHome.h"

using Platform::UserDefaults;

namespace {

// Asks for the current home on each call, so the path follows whichever home is in force.
QString suitePath() {
    return TestSupport::currentHome().configHome() + QStringLiteral("/co.ferrowin.Quillet.plist");
}

// Creates the parent folder too. The assertion needs a void function, and when it fails it leaves
// only this helper, not the calling test.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The type and permission bits of the entry itself, a link not followed.
mode_t modeOf(const QString& path) {
    // A missing entry gives 0, which no real entry can have because its type bits are never all
    // zero.
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & (S_IFMT | 07777) : 0;
}

// A file that cannot be opened reads as empty, the same as a file of no bytes.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(UserDefaultsFile, IsAnXmlPropertyListOnlyItsOwnerCanRead) {
    {
        UserDefaults defaults(suitePath());
        // Opening a store creates nothing; the file appears with the first set.
        EXPECT_FALSE(QFile::exists(suitePath()));
        // The value comes first and the key second: this stores "Grüße" under "text", with letters
        // outside ASCII to test the encoding.
        ASSERT_TRUE(defaults.set(QStringLiteral("Grüße"), QStringLiteral("text")));
    }
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(suitePath()).constData(), &info), 0);
    // Compares the permission bits alone: read and write for the owner, nothing for group and
    // others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const QByteArray contents = readBytes(suitePath());
    EXPECT_TRUE(contents.startsWith("<?xml")) << contents.constData();
    const auto parsed = Platform::PropertyList::parse(contents);
    ASSERT_TRUE(parsed.value.has_value());
    EXPECT_EQ(parsed.value->toMap().value(QStringLiteral("text")).toString(), QStringLiteral("Grüße"));
}

TEST(UserDefaultsFile, CreatesAMissingConfigFolder) {
    // Two levels are missing, "absent" and "config", so creating just the direct parent would not
    // be enough.
    const QString nested = TestSupport::currentHome().path() + QStringLiteral("/absent/config/suite.plist");
    UserDefaults defaults(nested);
    ASSERT_TRUE(defaults.set(1, QStringLiteral("value")));
    EXPECT_EQ(UserDefaults(nested).integerForKey(QStringLiteral("value")), 1);
}

// One kind of content that cannot be used as settings. The name becomes part of the test's name,
// so it may hold only letters, digits and underscores.
struct DamagedFile {
    const char* name;
    QByteArray contents;
};

class UserDefaultsDamagedFile : public ::testing::TestWithParam<DamagedFile> {};

// Follows one damaged file through its whole life: logged at opening, untouched while nothing
// needs storing, then moved to ".corrupt" by the first write that does.
TEST_P(UserDefaultsDamagedFile, IsLoggedStartsEmptyAndIsKeptAsideAtTheFirstWrite) {
    const QByteArray original = GetParam().contents;
    writeBytes(suitePath(), original);
    Platform::UnifiedLog::LogCapture capture;

    UserDefaults defaults(suitePath());
    EXPECT_FALSE(defaults.objectForKey(QStringLiteral("anything")).has_value());
    // The lookup above adds no message of its own: the problem is logged once per opening.
    ASSERT_EQ(capture.messages("UserDefaults").size(), 1);
    EXPECT_TRUE(capture.messages("UserDefaults")
                    .at(0)
                    .startsWith(QStringLiteral("Unable to read the user defaults")));

    // Reading and removing what is not there leave the user's file alone.
    defaults.boolForKey(QStringLiteral("anything"));
    defaults.removeObjectForKey(QStringLiteral("anything"));
    // Had the removal of an absent key counted as a change, the file would have been rewritten
    // here already.
    EXPECT_EQ(readBytes(suitePath()), original);

    ASSERT_TRUE(defaults.set(true, QStringLiteral("fresh")));
    EXPECT_EQ(readBytes(suitePath() + QStringLiteral(".corrupt")), original);
    // The planted file got its mode from the process's umask; the copy kept aside must be readable
    // by its owner alone.
    EXPECT_EQ(modeOf(suitePath() + QStringLiteral(".corrupt")), S_IFREG | 0600);
    // A second store has no share in the first one's memory, so this value must come from the new
    // file.
    EXPECT_TRUE(UserDefaults(suitePath()).boolForKey(QStringLiteral("fresh")));

    // Later writes replace only the new file.
    ASSERT_TRUE(defaults.set(false, QStringLiteral("fresh")));
    // Moving the file aside again would replace the user's original bytes with the settings
    // written a moment ago.
    EXPECT_EQ(readBytes(suitePath() + QStringLiteral(".corrupt")), original);
}

// Not every case is a syntax error. A file of no bytes counts as damaged rather than as a store
// without settings, and a well-formed list with an array at the top is refused because settings
// need a dictionary there.
INSTANTIATE_TEST_SUITE_P(
    Files, UserDefaultsDamagedFile,
    ::testing::Values(
        DamagedFile{"Garbage", QByteArray("this is not a property list")},
        DamagedFile{"Truncated",
                    QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>")},
        DamagedFile{"Empty", QByteArray()},
        DamagedFile{"ArrayAtTheTop", QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><array>"
                                                "<true/></array></plist>")},
        DamagedFile{"BinaryKeyHoldingNul", TestSupport::HostilePropertyLists::binaryKeyHoldingNul()},
        DamagedFile{"NestedBehindAComment", TestSupport::HostilePropertyLists::xmlNestedBehindComment()}),
    [](const ::testing::TestParamInfo<DamagedFile>& param) { return std::string(param.param.name); });

// The folder is moved aside whole, with its contents, which frees the path for a regular file.
TEST(UserDefaultsFile, AnUnreadableFileIsKeptAsideToo) {
    // A folder in the file's place cannot be read, whatever the privileges.
    ASSERT_TRUE(QDir().mkpath(suitePath() + QStringLiteral("/inside")));
    Platform::UnifiedLog::LogCapture capture;

    UserDefaults defaults(suitePath());
    EXPECT_EQ(capture.messages("UserDefaults").size(), 1);
    ASSERT_TRUE(defaults.set(1, QStringLiteral("fresh")));
    // Finding "inside" under the new name shows that the folder was renamed, not deleted or
    // replaced by an empty one.
    EXPECT_TRUE(QFileInfo::exists(suitePath() + QStringLiteral(".corrupt/inside")));
    EXPECT_EQ(UserDefaults(suitePath()).integerForKey(QStringLiteral("fresh")), 1);
}

// An entry at the file's path that the store must refuse because of its kind or size, before
// taking any settings from it.
struct UnsafeEntry {
    const char* name;
    // Creates the entry at the given path; the parent folder must exist by then.
    std::function<void(const QString&)> make;
    // A fragment the logged message must contain, so that each entry is refused for its own reason
    // and not by a later parse error.
    const char* reason;
    // Type and permission bits expected of the entry once it is named ".corrupt", in the form
    // modeOf() returns.
    mode_t keptAs;
};

class UserDefaultsUnsafeEntry : public ::testing::TestWithParam<UnsafeEntry> {};

// Opening must not wait on a FIFO or read an endless device: a hang here fails the test by its timeout.
TEST_P(UserDefaultsUnsafeEntry, IsNotReadAndIsKeptAsideOwnerOnly) {
    // Neither mkfifo nor the creation of a link makes missing folders, so the parent is created
    // first.
    QDir().mkpath(QFileInfo(suitePath()).absolutePath());
    GetParam().make(suitePath());
    Platform::UnifiedLog::LogCapture capture;

    UserDefaults defaults(suitePath());
    EXPECT_FALSE(defaults.objectForKey(QStringLiteral("anything")).has_value());
    const QStringList messages = capture.messages("UserDefaults");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.at(0).startsWith(QStringLiteral("Unable to read the user defaults")));
    EXPECT_TRUE(messages.at(0).contains(QLatin1String(GetParam().reason))) << messages.at(0).toStdString();

    ASSERT_TRUE(defaults.set(true, QStringLiteral("fresh")));
    // modeOf() does not follow links, so for the link this checks the link itself and not the
    // device behind it.
    EXPECT_EQ(modeOf(suitePath() + QStringLiteral(".corrupt")), GetParam().keptAs);
    // The path must now hold a new regular file. Writing through the old entry would have left the
    // FIFO or the link in place.
    EXPECT_EQ(modeOf(suitePath()), S_IFREG | 0600);
    EXPECT_TRUE(UserDefaults(suitePath()).boolForKey(QStringLiteral("fresh")));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, UserDefaultsUnsafeEntry,
    ::testing::Values(UnsafeEntry{"Fifo",
                                  [](const QString& path) {
                                      // Made with group and other read bits requested, while 0600
                                      // is expected afterwards: keeping it aside also narrows its
                                      // mode.
                                      ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
                                  },
                                  "not a regular file", S_IFIFO | 0600},
                      // A link is kept as it is: changing its mode would change the device's.
                      UnsafeEntry{"LinkToADevice",
                                  [](const QString& path) {
                                      // The expected reason is "symbolic link", not "not a regular
                                      // file": the link is refused for being one, before its
                                      // target counts.
                                      ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
                                  },
                                  "symbolic link", S_IFLNK | 0777},
                      UnsafeEntry{"OverTheSizeLimit",
                                  [](const QString& path) {
                                      // One byte above maximumSize, the smallest size that is over
                                      // the limit.
                                      QFile file(path);
                                      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                                      // Sparse: the size counts, not the blocks on disk.
                                      ASSERT_TRUE(file.resize(Platform::PropertyList::maximumSize + 1));
                                  },
                                  "larger than", S_IFREG | 0600}),
    [](const ::testing::TestParamInfo<UnsafeEntry>& param) { return std::string(param.param.name); });

// A write that fails returns false and logs a message, but the value stays in memory. Each write
// stores the whole set, so the next one that succeeds also brings the missed value to disk.
TEST(UserDefaultsFile, AFailedWriteIsReportedAndCaughtUpByTheNextOne) {
    const QString folder = TestSupport::currentHome().configHome() + QStringLiteral("/suite");
    const QString path = folder + QStringLiteral("/defaults.plist");
    UserDefaults defaults(path);
    // This write also creates the "suite" folder, which the next steps replace with a file.
    ASSERT_TRUE(defaults.set(1, QStringLiteral("first")));
    // A file in the folder's place makes every write fail, whatever the privileges.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // With a regular file named "suite", no path below it can be opened or created.
    writeBytes(folder, "blocker");
    Platform::UnifiedLog::LogCapture capture;

    EXPECT_FALSE(defaults.set(2, QStringLiteral("second")));
    ASSERT_EQ(capture.messages("UserDefaults").size(), 1);
    EXPECT_TRUE(capture.messages("UserDefaults")
                    .at(0)
                    .startsWith(QStringLiteral("Unable to write the user defaults")));
    // The store still answers with 2, although the file never received it.
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("second")), 2);

    ASSERT_TRUE(QFile::remove(folder));
    // Only "third" is set here, yet "second" must be in the file afterwards, carried along from
    // memory.
    ASSERT_TRUE(defaults.set(3, QStringLiteral("third")));
    const UserDefaults reopened(path);
    EXPECT_EQ(reopened.integerForKey(QStringLiteral("first")), 1);
    EXPECT_EQ(reopened.integerForKey(QStringLiteral("second")), 2);
    EXPECT_EQ(reopened.integerForKey(QStringLiteral("third")), 3);
}

// A binary property list holds strings XML cannot: rewritten as XML, one of them made the next start lose
// every setting.
TEST(UserDefaultsFile, StringsXmlCannotHoldKeepEverySettingOverTwoStarts) {
    // Ordinary settings that must survive next to the odd string. The explicit length 15 counts 8
    // bytes, the NUL and 6 more; without it the byte array would end at the NUL after 8.
    const QVariantMap others{
        {QStringLiteral("folderBookmark"), QByteArray("bookmark\0record", 15)},
        {QStringLiteral("lastMigrationAttempt"),
         QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), QTimeZone::utc())},
        {QStringLiteral("migration"),
         QVariantMap{{QStringLiteral("completed"), true}, {QStringLiteral("tags"), qint64(12)}}},
        {QStringLiteral("NSWindow Frame main"), QStringLiteral("10 20 800 600 0 0 1920 1080 ")},
    };
    // XML 1.0 allows none of these characters: the control characters U+0001 and U+001B, and the
    // noncharacter U+FFFE.
    for (const QString& odd : {QStringLiteral("tab\u0001name"), QStringLiteral("\u001b[31mred"),
                               QString(QChar(0xFFFE)) + QStringLiteral("reversed")}) {
        SCOPED_TRACE(odd.toStdString());
        QVariantMap stored = others;
        stored.insert(QStringLiteral("submenu"), odd);
        // The odd string also sits inside an array, so treating only the strings at the top level
        // would not pass.
        stored.insert(QStringLiteral("recentSubmenus"), QVariantList{QStringLiteral("plain"), odd});
        const auto binary = Platform::PropertyList::serialize(stored, Platform::PropertyList::Format::Binary);
        ASSERT_TRUE(binary.has_value());
        writeBytes(suitePath(), *binary);
        Platform::UnifiedLog::LogCapture capture;

        // Each pass stands for one start of the program. Pass 1 reads the binary file and rewrites
        // it, pass 2 reads what pass 1 wrote and rewrites it again, and the third store below
        // reads the result of pass 2.
        for (int start = 1; start <= 2; ++start) {
            UserDefaults defaults(suitePath());
            for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
                EXPECT_EQ(defaults.objectForKey(it.key()), it.value())
                    << start << ' ' << it.key().toStdString();
            }
            // Changing "starts" forces a write of every setting. The key is not in "stored", so
            // the comparison above leaves it out.
            ASSERT_TRUE(defaults.set(start, QStringLiteral("starts")));
        }
        const UserDefaults third(suitePath());
        EXPECT_EQ(third.integerForKey(QStringLiteral("starts")), 2);
        EXPECT_EQ(third.stringForKey(QStringLiteral("submenu")), odd);
        EXPECT_EQ(third.dataForKey(QStringLiteral("folderBookmark")),
                  others.value(QStringLiteral("folderBookmark")).toByteArray());
        // No ".corrupt" file and no message: neither start took the file left by the one before
        // for a damaged one.
        EXPECT_FALSE(QFileInfo::exists(suitePath() + QStringLiteral(".corrupt")));
        EXPECT_EQ(capture.messages("UserDefaults"), QStringList());
        ASSERT_TRUE(QFile::remove(suitePath()));
    }
}

// A string holding NUL can be read from a binary list but not stored again. The store drops that
// single value from the file instead of failing the write and losing the rest.
TEST(UserDefaultsFile, AValueNoFormReadsBackIsLeftOutLoggedOnceAndTheOthersAreWritten) {
    const QString withNul = QStringLiteral("before") + QChar(u'\0') + QStringLiteral("after");
    writeBytes(suitePath(), TestSupport::HostilePropertyLists::binaryStringHoldingNul());
    Platform::UnifiedLog::LogCapture capture;
    {
        UserDefaults defaults(suitePath());
        // The value is available as long as this store lives, because it was read from the binary
        // file.
        ASSERT_EQ(defaults.stringForKey(QStringLiteral("submenu")), withNul);
        ASSERT_EQ(defaults.stringForKey(QStringLiteral("kept")), QStringLiteral("yes"));
        // Two writes both have to leave out "submenu", but a single message is expected. Logging
        // at each write would repeat it with every changed setting.
        ASSERT_TRUE(defaults.set(0, QStringLiteral("starts")));
        ASSERT_TRUE(defaults.set(1, QStringLiteral("starts")));
    }
    const QStringList messages = capture.messages("UserDefaults");
    ASSERT_EQ(messages.size(), 1) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(messages.at(0).startsWith(QStringLiteral("Not writing the user default \"submenu\"")))
        << messages.at(0).toStdString();

    const UserDefaults reopened(suitePath());
    EXPECT_EQ(reopened.stringForKey(QStringLiteral("kept")), QStringLiteral("yes"));
    EXPECT_EQ(reopened.integerForKey(QStringLiteral("starts")), 1);
    // The omitted value is gone after reopening, while the file itself is sound and is not moved
    // aside.
    EXPECT_FALSE(reopened.objectForKey(QStringLiteral("submenu")).has_value());
    EXPECT_FALSE(QFileInfo::exists(suitePath() + QStringLiteral(".corrupt")));
}

// A write killed between creating its temporary file and renaming it leaves a full copy of the settings.
TEST(UserDefaultsFile, TheNextStartRemovesOnlyTheTemporaryCopiesOfKilledWrites) {
    const QString folder = QFileInfo(suitePath()).absolutePath();
    // A temporary copy is named by a dot, the settings file's name, another dot and six letters or
    // digits, such as "a1B2c3".
    const QString ours = QStringLiteral(".co.ferrowin.Quillet.plist.");
    const QByteArray copy = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>secret</key>"
                            "<string>s</string></dict></plist>";
    writeBytes(folder + QLatin1Char('/') + ours + QStringLiteral("a1B2c3"), copy);
    writeBytes(folder + QLatin1Char('/') + ours + QStringLiteral("ZZZZZZ"), copy);
    // Near misses that must stay: five characters, seven characters, a hyphen among the six, no
    // leading dot, another file's name, and the copy kept aside from a damaged file.
    const QStringList othersFiles = {
        ours + QStringLiteral("a1B2c"),        ours + QStringLiteral("a1B2c3d"),
        ours + QStringLiteral("a1-2c3"),       QStringLiteral("co.ferrowin.Quillet.plist.a1B2c3"),
        QStringLiteral(".other.plist.a1B2c3"), QStringLiteral("co.ferrowin.Quillet.plist.corrupt"),
    };
    for (const QString& name : othersFiles) {
        writeBytes(folder + QLatin1Char('/') + name, copy);
    }
    const QString victim = TestSupport::currentHome().path() + QStringLiteral("/victim");
    writeBytes(victim, "someone's");
    // The names of the link and the FIFO fit the pattern, with six characters after the last dot,
    // so only their type can spare them.
    const QString linked = ours + QStringLiteral("L1nked");
    ASSERT_TRUE(QFile::link(victim, folder + QLatin1Char('/') + linked));
    const QString fifo = ours + QStringLiteral("F1f0F1");
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + QLatin1Char('/') + fifo).constData(), 0600), 0);
    // A write still in progress holds its lock: its file is not abandoned.
    const QString inProgress = ours + QStringLiteral("Busy00");
    writeBytes(folder + QLatin1Char('/') + inProgress, copy);
    const int held = ::open(QFile::encodeName(folder + QLatin1Char('/') + inProgress).constData(), O_RDONLY);
    ASSERT_GE(held, 0);
    // The lock belongs to this open file description, so the store's own open of the same file
    // conflicts with it even within one process.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    Platform::UnifiedLog::LogCapture capture;

    // The cleaning happens in the constructor. The descriptor is closed only afterwards, because
    // closing it releases the lock and would make the file look abandoned.
    UserDefaults defaults(suitePath());
    ::close(held);

    QStringList expected = othersFiles + QStringList{linked, fifo, inProgress};
    // Sorted because the listing below comes in name order.
    expected.sort();
    // Hidden lists the names that begin with a dot and System the FIFO. The settings file is
    // absent from the list, as opening a store does not create it.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                     QDir::Name),
              expected);
    EXPECT_EQ(readBytes(victim), "someone's");
    ASSERT_EQ(capture.messages("UserDefaults").size(), 1);
    // Two are counted, "a1B2c3" and "ZZZZZZ". The missing settings file adds no message.
    EXPECT_TRUE(
        capture.messages("UserDefaults").at(0).startsWith(QStringLiteral("Removed 2 temporary copies")))
        << capture.messages("UserDefaults").at(0).toStdString();
}
