/*
 * Checks where the private folder is placed, that it is created for its owner alone, and which
 * existing folders are refused. The tests change the XDG variables as they go, so within a test
 * the later expectations depend on the earlier steps. The last test leaves the file system out and
 * hands problem() made-up status values.
 */
#include <functional>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "PrivateRuntimeFolder.h"
#include "TemporaryHome.h"

using namespace Qt::StringLiterals;
using Platform::PrivateRuntimeFolder;

namespace {

const QString name = u"co.ferrowin.Quillet"_s;

// lstat() reports a link itself and not its target. The mask drops the file type and keeps the
// permission, set-id and sticky bits, so results compare with plain octal such as 0700.
mode_t modeOf(const QString& path) {
    struct stat status = {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode & 07777;
}

} // namespace

TEST(PrivateRuntimeFolder, LivesInTheRuntimeFolderElseInTheCache) {
    const auto& home = TestSupport::currentHome();
    EXPECT_EQ(PrivateRuntimeFolder::path(name), home.runtimeDir() + u"/co.ferrowin.Quillet"_s);

    // A relative path has to be treated like an unset variable, so the expected place moves to the
    // cache folder.
    qputenv("XDG_RUNTIME_DIR", "relative/run");
    EXPECT_EQ(PrivateRuntimeFolder::path(name), home.cacheHome() + u"/co.ferrowin.Quillet"_s);

    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(PrivateRuntimeFolder::path(name), home.cacheHome() + u"/co.ferrowin.Quillet"_s);

    qunsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(PrivateRuntimeFolder::path(name), home.home() + u"/.cache/co.ferrowin.Quillet"_s);
}

TEST(PrivateRuntimeFolder, IsCreatedForTheUserAlone) {
    // With a mask of 0 the mode seen below is prepare()'s own doing. Under a mask of 077 even a
    // folder made with 0777 would come out as 0700 and pass by luck.
    const mode_t previousMask = ::umask(0);
    const auto folder = PrivateRuntimeFolder::prepare(name);
    ::umask(previousMask);
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, TestSupport::currentHome().runtimeDir() + u"/co.ferrowin.Quillet"_s);
    EXPECT_EQ(modeOf(*folder), 0700u);

    // A second start finds it ready.
    EXPECT_EQ(PrivateRuntimeFolder::prepare(name), folder);
}

TEST(PrivateRuntimeFolder, FallbackInTheCacheIsCreatedWithItsParents) {
    // Two levels that the test does not create, so prepare() has to.
    const QString cache = TestSupport::currentHome().path() + u"/fresh/cache"_s;
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
    Platform::UnifiedLog::LogCapture log;

    const auto folder = PrivateRuntimeFolder::prepare(name);
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, cache + u"/co.ferrowin.Quillet"_s);
    EXPECT_EQ(modeOf(*folder), 0700u);
    EXPECT_EQ(log.messages("PrivateRuntimeFolder"),
              QStringList{u"XDG_RUNTIME_DIR is not set; using a private folder in the cache folder"_s});
}

// Each case puts something unsuitable at the folder's path, expects a refusal with its reason in
// the log, and clears the path for the next case.
TEST(PrivateRuntimeFolder, RefusesAFolderOthersCouldUseAndLeavesItAsItIs) {
    const QString runtime = TestSupport::currentHome().runtimeDir();
    const QString folder = runtime + u"/co.ferrowin.Quillet"_s;
    const QString elsewhere = runtime + u"/elsewhere"_s;
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ::chmod(QFile::encodeName(elsewhere).constData(), 0700);

    const struct {
        const char* what;
        std::function<void()> prepareFolder;
        QString problem;
    } cases[] = {
        {"shared folder",
         [&] {
             QDir().mkpath(folder);
             ::chmod(QFile::encodeName(folder).constData(), 0750);
         },
         u"other users may use it (mode 0750)"_s},
        {"link to a private folder", [&] { QFile::link(elsewhere, folder); }, u"it is not a folder"_s},
        {"plain file",
         [&] {
             QFile file(folder);
             file.open(QIODevice::WriteOnly);
         },
         u"it is not a folder"_s},
    };
    for (const auto& testCase : cases) {
        testCase.prepareFolder();
        Platform::UnifiedLog::LogCapture log;
        EXPECT_FALSE(PrivateRuntimeFolder::prepare(name)) << testCase.what;
        EXPECT_EQ(log.messages("PrivateRuntimeFolder"),
                  QStringList{u"Refused the private folder %1: %2"_s.arg(folder, testCase.problem)})
            << testCase.what;
        // isDir() follows links, so the link case needs the second check to be removed as a link.
        // A real folder must still have mode 0750: a refusal does not repair it.
        if (QFileInfo(folder).isDir() && !QFileInfo(folder).isSymLink()) {
            EXPECT_EQ(modeOf(folder), 0750u) << testCase.what;
            QDir(folder).removeRecursively();
        } else {
            QFile::remove(folder);
        }
    }
}

// Made-up values allow foreign owners to be tried without a second account. Mode 0500 passes
// because nothing is open to group or others, while 0710 and 0701 fail on a single bit. The link
// has mode 0777 and is still reported as no folder, so the type is judged before the mode.
TEST(PrivateRuntimeFolder, ProblemsOfAFolderStatus) {
    const uid_t user = 1000;
    const struct {
        mode_t mode;
        uid_t owner;
        std::optional<QString> problem;
    } cases[] = {
        {S_IFDIR | 0700, user, std::nullopt},
        {S_IFDIR | 0500, user, std::nullopt},
        {S_IFDIR | 0700, 0, u"it belongs to user 0"_s},
        {S_IFDIR | 0700, 1001, u"it belongs to user 1001"_s},
        {S_IFDIR | 0710, user, u"other users may use it (mode 0710)"_s},
        {S_IFDIR | 0701, user, u"other users may use it (mode 0701)"_s},
        {S_IFDIR | 01777, user, u"other users may use it (mode 1777)"_s},
        {S_IFLNK | 0777, user, u"it is not a folder"_s},
        {S_IFREG | 0600, user, u"it is not a folder"_s},
    };
    for (const auto& testCase : cases) {
        struct stat status = {};
        status.st_mode = testCase.mode;
        status.st_uid = testCase.owner;
        EXPECT_EQ(PrivateRuntimeFolder::problem(status, user), testCase.problem) << std::oct << testCase.mode;
    }
}
