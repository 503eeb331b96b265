/*
 * Checks which folder the environment selects, and that creating a folder several levels deep
 * leaves the new levels closed to other users. Both tests take their paths from the test support's
 * temporary home.
 */
#include <sys/stat.h>

#include <QByteArray>

#include <gtest/gtest.h>

#include "Platform/RuntimeFolder/PrivateRuntimeFolder.h"
#include "TestSupport/TemporaryHome.h"

namespace PrivateRuntimeFolder = Platform::PrivateRuntimeFolder;
namespace fs = std::filesystem;

TEST(PrivateRuntimeFolder, UsesTheRuntimeFolderElseTheCacheFolder) {
    const auto& home = TestSupport::currentHome();
    // These paths must outlive the table below, which keeps pointers into their text.
    const fs::path runtime = home.runtimeDir().toStdString();
    const fs::path cache = home.cacheHome().toStdString();
    const fs::path homeFolder = home.home().toStdString();

    // A null pointer stands for an unset variable and "" for one that is set but empty; both, like
    // a relative path, must fall through to the next choice.
    struct Case {
        const char* runtimeVariable;
        const char* cacheVariable;
        fs::path expected;
    };
    const Case cases[] = {
        {runtime.c_str(), cache.c_str(), runtime / "co.ferrowin.Quillet"},
        {nullptr, cache.c_str(), cache / "co.ferrowin.Quillet"},
        {"", cache.c_str(), cache / "co.ferrowin.Quillet"},
        {"relative/run", cache.c_str(), cache / "co.ferrowin.Quillet"},
        {nullptr, nullptr, homeFolder / ".cache/co.ferrowin.Quillet"},
        {nullptr, "relative/cache", homeFolder / ".cache/co.ferrowin.Quillet"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.expected.string());
        const auto set = [](const char* name, const char* value) {
            value != nullptr ? qputenv(name, QByteArray(value)) : qunsetenv(name);
        };
        set("XDG_RUNTIME_DIR", testCase.runtimeVariable);
        set("XDG_CACHE_HOME", testCase.cacheVariable);
        EXPECT_EQ(PrivateRuntimeFolder::location(), testCase.expected);
    }
}

TEST(PrivateRuntimeFolder, EnsureCreatesMissingParentsPrivately) {
    const fs::path folder =
        fs::path(TestSupport::currentHome().path().toStdString()) / "new/cache/co.ferrowin.Quillet";
    std::string reason;

    // Confirms that nothing exists yet, so ensure() has to create the folder itself.
    EXPECT_EQ(PrivateRuntimeFolder::inspect(folder, &reason), PrivateRuntimeFolder::FolderState::missing);
    ASSERT_TRUE(PrivateRuntimeFolder::ensure(folder, &reason)) << reason;

    // Covers the three levels that were missing: the folder, "cache" and "new".
    for (const fs::path& created : {folder, folder.parent_path(), folder.parent_path().parent_path()}) {
        struct stat status {};
        ASSERT_EQ(stat(created.c_str(), &status), 0);
        // The mask drops the file type bits that st_mode also holds.
        EXPECT_EQ(status.st_mode & 0777, 0700u) << created;
    }
    EXPECT_EQ(PrivateRuntimeFolder::inspect(folder, &reason), PrivateRuntimeFolder::FolderState::usable);
}
