/*
 * Exercises atomic writes, the cleanup of abandoned temporary files and the tightening of private
 * files, against real files in the temporary home. Each test prepares its paths there, calls the
 * function and then checks contents, permission bits and what else lies in the folder. Success is
 * an empty optional; a failure carries a message, of which the tests check only the stable part.
 * One test runs a second thread to set writes against the cleanup.
 */
#include <atomic>
#include <thread>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "Platform/Files/AtomicFile.h"
#include "TestSupport/TemporaryHome.h"

using Platform::Files::removeAbandonedTemporaryFiles;
using Platform::Files::writeAtomically;

namespace {

// Follows links, and keeps the set-id and sticky bits along with the permissions. A failed stat
// records a test failure and yields 0, as info starts zeroed.
mode_t modeOf(const QString& path) {
    struct stat info = {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 07777;
}

// A file that cannot be opened also reads as empty, so an expected empty result needs another
// check that the file exists, such as modeOf.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(AtomicFile, CreatesMissingFoldersPrivatelyAndGivesTheFileItsMode) {
    const QString folder = TestSupport::currentHome().path() + QStringLiteral("/new/nested");
    const QString path = folder + QStringLiteral("/settings.plist");

    ASSERT_EQ(writeAtomically(path, "first", 0600), std::nullopt);
    EXPECT_EQ(contentsOf(path), "first");
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(folder), 0700u);
    // The intermediate folder is checked too, as a mode applied to the innermost folder alone
    // would leave this one open to others.
    EXPECT_EQ(modeOf(TestSupport::currentHome().path() + QStringLiteral("/new")), 0700u);
}

TEST(AtomicFile, ReplacesTheFileAndResetsALooserMode) {
    const QString path = TestSupport::currentHome().path() + QStringLiteral("/entry.desktop");
    // The first text is longer than the second, so a write into the old file without truncation
    // would leave a visible tail. The exact 0666 also shows that the umask does not reduce the
    // requested mode.
    ASSERT_EQ(writeAtomically(path, "old contents that are longer", 0666), std::nullopt);
    ASSERT_EQ(modeOf(path), 0666u);

    ASSERT_EQ(writeAtomically(path, "new", 0644), std::nullopt);
    EXPECT_EQ(contentsOf(path), "new");
    EXPECT_EQ(modeOf(path), 0644u);
    // Only the target remains: no temporary file is left beside it.
    EXPECT_EQ(QDir(TestSupport::currentHome().path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("entry.desktop")});
}

TEST(AtomicFile, AFailedReplaceLeavesNoTemporaryFile) {
    // A folder in the target's place cannot be renamed over, whatever the privileges.
    const QString folder = TestSupport::currentHome().path() + QStringLiteral("/settings");
    const QString path = folder + QStringLiteral("/settings.plist");
    // Creating a subfolder makes the target itself a non-empty folder, which rename cannot replace
    // with a file.
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/occupied")));

    const auto error = writeAtomically(path, "lost", 0600);
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->startsWith(QStringLiteral("Unable to replace ") + path)) << error->toStdString();
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST(AtomicFile, EveryWriteLandsWhileAnotherProgramCleansUpAbandonedTemporaryFiles) {
    // Another program opening the same settings cleans up beside the file; a write it catches between
    // creating its temporary file and locking it must not be lost.
    const QString path = TestSupport::currentHome().path() + QStringLiteral("/settings.plist");
    // Atomic because the cleaner thread reads it while this thread clears it.
    std::atomic<bool> writing = true;
    std::thread cleaner([&] {
        while (writing) {
            removeAbandonedTemporaryFiles(path);
        }
    });
    int failures = 0;
    QString firstFailure;
    for (int write = 0; write < 400; ++write) {
        if (const auto error = writeAtomically(path, QByteArray::number(write), 0600)) {
            // The postfix increment compares the count before this failure, so only the first
            // message is kept while the count goes on.
            firstFailure = failures++ == 0 ? *error : firstFailure;
        }
    }
    // Must be cleared before the join, or the cleaner's loop would not end.
    writing = false;
    cleaner.join();
    EXPECT_EQ(failures, 0) << firstFailure.toStdString();
    // The loop writes 0 to 399, so the last write must be the one that stays.
    EXPECT_EQ(contentsOf(path), "399");
    EXPECT_EQ(QDir(QFileInfo(path).path())
                  .entryList({QStringLiteral(".settings.plist.*")}, QDir::Files | QDir::Hidden),
              QStringList());
}

TEST(AtomicFile, AFileInPlaceOfTheFolderIsAnError) {
    const QString blocker = TestSupport::currentHome().path() + QStringLiteral("/blocker");
    ASSERT_EQ(writeAtomically(blocker, "not a folder", 0600), std::nullopt);

    // The missing folder "inside" would have to be created under a regular file, which fails
    // before any temporary file can be placed there.
    const auto error = writeAtomically(blocker + QStringLiteral("/inside/file"), "x", 0600);
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->startsWith(QStringLiteral("Unable to create the folder"))) << error->toStdString();
    EXPECT_EQ(contentsOf(blocker), "not a folder");
}

TEST(PrivateFile, IsCreatedOrTightenedInPlaceAndNothingElseIsTouched) {
    const QString home = TestSupport::currentHome().path();
    const QString fresh = home + QStringLiteral("/fresh.sqlite");
    ASSERT_EQ(Platform::Files::makePrivateFile(fresh), std::nullopt);
    EXPECT_EQ(contentsOf(fresh), QByteArray());
    EXPECT_EQ(modeOf(fresh), 0600u);

    const QString existing = home + QStringLiteral("/existing.sqlite");
    ASSERT_EQ(writeAtomically(existing, "rows", 0644), std::nullopt);
    ASSERT_EQ(Platform::Files::makePrivateFile(existing), std::nullopt);
    EXPECT_EQ(contentsOf(existing), "rows");
    EXPECT_EQ(modeOf(existing), 0600u);

    // The victim starts at 0644 so that following the link would show: its mode would then become
    // 0600.
    const QString victim = home + QStringLiteral("/victim");
    ASSERT_EQ(writeAtomically(victim, "someone's", 0644), std::nullopt);
    const QString link = home + QStringLiteral("/link.sqlite");
    ASSERT_TRUE(QFile::link(victim, link));
    const QString folder = home + QStringLiteral("/folder.sqlite");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& refused : {link, folder}) {
        const auto error = Platform::Files::makePrivateFile(refused);
        ASSERT_TRUE(error.has_value()) << refused.toStdString();
        EXPECT_TRUE(error->contains(refused)) << error->toStdString();
    }
    EXPECT_EQ(modeOf(victim), 0644u);
    EXPECT_EQ(contentsOf(victim), "someone's");
}
