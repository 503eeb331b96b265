/*
 * Checks how a folder is made private and which entries are refused, on real folders in the
 * temporary home. Table rows each arrange a starting state, then run ensure and inspect on the
 * same path, so the two must agree on the outcome. The refusal tests also compare the entry before
 * and after, since a refused entry must not be altered. The case of another user's folder runs
 * only as root.
 */
#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Platform/Files/PrivateFolder.h"
#include "TestSupport/TemporaryHome.h"

namespace PrivateFolder = Platform::PrivateFolder;
namespace fs = std::filesystem;

namespace {

fs::path home() {
    return TestSupport::currentHome().path().toStdString();
}

// The type and permission bits of the entry itself, a link not followed; 0 when there is none.
mode_t modeOf(const fs::path& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 ? status.st_mode & (S_IFMT | 07777) : 0;
}

// The mode is set by a separate chmod because creation is subject to the umask: under 022, a
// requested 0777 would come out as 0755. A failed assertion here ends only this helper, not the
// calling test.
void makeFolder(const fs::path& path, mode_t mode) {
    fs::create_directories(path);
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
}

} // namespace

TEST(PrivateFolder, AFolderOfOursEndsWithOnlyItsOwnersAccess) {
    // For an existing folder the expected mode is the arranged one with the group and other bits
    // removed: 0770 gives 0700, and 0555 gives 0500.
    struct Case {
        const char* label;
        std::function<void(const fs::path&)> arrange;
        mode_t expected;
    };
    const Case cases[] = {
        {"missing with missing parents", [](const fs::path&) {}, 0700},
        {"readable by all", [](const fs::path& folder) { makeFolder(folder, 0755); }, 0700},
        {"open to the group", [](const fs::path& folder) { makeFolder(folder, 0770); }, 0700},
        {"others may enter", [](const fs::path& folder) { makeFolder(folder, 0701); }, 0700},
        {"writable by all", [](const fs::path& folder) { makeFolder(folder, 0777); }, 0700},
        // The owner's own choice stays: a read-only folder is not made writable.
        {"read-only", [](const fs::path& folder) { makeFolder(folder, 0555); }, 0500},
        {"already private", [](const fs::path& folder) { makeFolder(folder, 0700); }, 0700},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        // The label doubles as a folder name, which gives each case its own tree and keeps one
        // case's parents from serving another.
        const fs::path folder = home() / testCase.label / "parent" / "co.ferrowin.Quillet";
        testCase.arrange(folder);
        std::string reason;

        ASSERT_TRUE(PrivateFolder::ensure(folder, &reason)) << reason;
        // Comparing the type bits too proves that the entry is a real folder and not a link to
        // one.
        EXPECT_EQ(modeOf(folder), S_IFDIR | testCase.expected);
        EXPECT_EQ(PrivateFolder::inspect(folder, &reason), PrivateFolder::FolderState::usable) << reason;
    }
    // A parent that ensure had to create must be as private as the folder itself.
    EXPECT_EQ(modeOf(home() / "missing with missing parents" / "parent"), S_IFDIR | 0700u);
}

TEST(PrivateFolder, ALinkOrAFileInItsPlaceIsRefusedAndLeftAsItIs) {
    const fs::path elsewhere = home() / "world-writable";
    makeFolder(elsewhere, 0777);
    struct Case {
        const char* label;
        std::function<void(const fs::path&)> arrange;
        const char* reason;
    };
    const Case cases[] = {
        {"link to an open folder",
         [&](const fs::path& folder) { fs::create_directory_symlink(elsewhere, folder); },
         "is a symbolic link"},
        {"link to nothing",
         [](const fs::path& folder) { fs::create_directory_symlink(home() / "absent", folder); },
         "is a symbolic link"},
        {"a file", [](const fs::path& folder) { std::ofstream(folder) << "kept"; }, "is not a folder"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        const fs::path folder = home() / testCase.label;
        testCase.arrange(folder);
        // Taken without following links, so replacing the link by a folder would change the type
        // bits and be noticed.
        const mode_t before = modeOf(folder);
        std::string reason;

        EXPECT_FALSE(PrivateFolder::ensure(folder, &reason));
        EXPECT_NE(reason.find(testCase.reason), std::string::npos) << reason;
        EXPECT_EQ(PrivateFolder::inspect(folder, &reason), PrivateFolder::FolderState::refused);
        EXPECT_NE(reason.find(testCase.reason), std::string::npos) << reason;
        EXPECT_EQ(modeOf(folder), before);
    }
    // Following the link would have narrowed this folder to 0700 or put something into it.
    EXPECT_EQ(modeOf(elsewhere), S_IFDIR | 0777u);
    EXPECT_TRUE(fs::is_empty(elsewhere));
    // Creating the folder through the dangling link would have brought its target into being.
    EXPECT_FALSE(fs::exists(home() / "absent"));
}

TEST(PrivateFolder, AnotherUsersFolderIsRefusedAndLeftAsItIs) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "giving a folder away needs root";
    }
    const fs::path folder = home() / "theirs";
    makeFolder(folder, 0755);
    ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
    std::string reason;

    EXPECT_FALSE(PrivateFolder::ensure(folder, &reason));
    EXPECT_NE(reason.find("belongs to another user"), std::string::npos) << reason;
    // Had the folder been treated as ours, its mode would now be 0700.
    EXPECT_EQ(modeOf(folder), S_IFDIR | 0755u);
}
