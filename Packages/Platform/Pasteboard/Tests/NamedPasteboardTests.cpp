/*
 * Exercises the named pasteboard on real files below a temporary home, and the opened file's
 * copying on in-memory files. Many tests set a string first, then change the folder or file behind
 * the pasteboard's back, and check both the reported error and that the stored text survived. The
 * helpers look at modes, inodes and bytes directly, so the results do not rest on the pasteboard's
 * own reading. Error strings and flags often start with a wrong value, to show that the call
 * itself sets them.
 */
#include <cerrno>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Platform/Pasteboard/NamedPasteboard.h"
#include "TestSupport/TemporaryHome.h"

using Platform::NamedPasteboard;
using Platform::PasteboardFile;
namespace fs = std::filesystem;

namespace {

// The folder that the constructor taking only a name is expected to use.
fs::path runtimeFolder() {
    return fs::path(TestSupport::currentHome().runtimeDir().toStdString()) / "co.ferrowin.Quillet";
}

mode_t modeOf(const fs::path& path) {
    // lstat() does not follow links, so a link in place of the file would show its own mode.
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

ino_t inodeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status.st_ino;
}

std::string fileContents(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::string contentsOf(int descriptor) {
    // The end offset gives the size. pread() then starts at 0 whatever the file offset is, which
    // matters after a copy has left it at the end.
    std::string text(static_cast<std::size_t>(lseek(descriptor, 0, SEEK_END)), '\0');
    EXPECT_EQ(pread(descriptor, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
    return text;
}

} // namespace

TEST(NamedPasteboard, NoStringIsDistinctFromTheEmptyString) {
    const NamedPasteboard pasteboard("co.ferrowin.Quillet.des.combo");
    // Starts non-empty to show that a read without a string empties it.
    std::string error = "stale";

    EXPECT_EQ(pasteboard.string(&error), std::nullopt);
    EXPECT_EQ(error, "");

    ASSERT_TRUE(pasteboard.setString("", &error)) << error;
    EXPECT_EQ(pasteboard.string(&error), std::optional<std::string>(""));

    ASSERT_TRUE(pasteboard.clearContents(&error)) << error;
    EXPECT_EQ(pasteboard.string(&error), std::nullopt);
    EXPECT_EQ(error, "");
    EXPECT_TRUE(pasteboard.clearContents(&error)) << "clearing an empty pasteboard succeeds";
}

TEST(NamedPasteboard, KeepsTextByteExactInOneFilePerName) {
    // Non-ASCII text, an escaped slash and trailing white space would reveal any re-encoding,
    // normalising or trimming.
    const std::string text = "{\"fullTitle\":\"Tools ≫ Resize\",\"x\":\"a\\/b\"}\n\n\t";
    const NamedPasteboard first("first");
    const NamedPasteboard second("second");

    ASSERT_TRUE(first.setString(text));
    ASSERT_TRUE(second.setString("other"));

    EXPECT_EQ(first.string(), text);
    EXPECT_EQ(second.string(), "other");
    EXPECT_EQ(first.filePath(), runtimeFolder() / "first");
    EXPECT_EQ(fileContents(runtimeFolder() / "first"), text);
}

TEST(NamedPasteboard, WritesAPrivateFolderAndFileWhateverTheUmask) {
    // With a umask of 0 nothing is masked out, so the private modes have to come from the code
    // itself. The umask belongs to the whole process and is restored before an assertion can leave
    // the test.
    const mode_t previous = umask(0);
    const NamedPasteboard pasteboard("board");
    const bool written = pasteboard.setString("text");
    umask(previous);

    ASSERT_TRUE(written);
    EXPECT_EQ(modeOf(runtimeFolder()), 0700u);
    EXPECT_EQ(modeOf(pasteboard.filePath()), 0600u);
}

TEST(NamedPasteboard, ReplacesTheFileAsAWholeAndLeavesNoTemporaryFiles) {
    const NamedPasteboard pasteboard("board");
    ASSERT_TRUE(pasteboard.setString("old"));
    // A different inode afterwards proves that the file was replaced, not rewritten in place.
    const ino_t before = inodeOf(pasteboard.filePath());
    // A reader that opened the old file keeps reading the old text.
    std::ifstream oldReader(pasteboard.filePath());

    ASSERT_TRUE(pasteboard.setString("new and longer"));

    EXPECT_NE(inodeOf(pasteboard.filePath()), before);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(oldReader), {}), "old");
    // The listing must hold the pasteboard's file alone; a temporary file left by either write
    // would be a second entry.
    std::vector<fs::path> entries(fs::directory_iterator(runtimeFolder()), {});
    EXPECT_EQ(entries, std::vector<fs::path>{pasteboard.filePath()});
}

TEST(NamedPasteboard, RefusesNamesThatAreNotPlainFileNames) {
    for (const char* name : {"", ".", "..", "a/b", ".hidden", "../escape"}) {
        SCOPED_TRACE(name);
        const NamedPasteboard pasteboard(name);
        std::string error;
        EXPECT_FALSE(pasteboard.setString("x", &error));
        EXPECT_NE(error.find("not a valid pasteboard name"), std::string::npos) << error;
        EXPECT_EQ(pasteboard.string(&error), std::nullopt);
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(pasteboard.clearContents(&error));
    }
    // "../escape" would have landed beside the runtime folder.
    EXPECT_FALSE(fs::exists(runtimeFolder().parent_path() / "escape"));
}

TEST(NamedPasteboard, IsNotReadFromAFolderOthersCouldReachUntilAWriteMakesItPrivateAgain) {
    // Group access, passage for others, and full access for everyone: any bit beyond the owner's
    // is enough for a refusal.
    for (const mode_t mode : {mode_t{0750}, mode_t{0701}, mode_t{0777}}) {
        SCOPED_TRACE(mode);
        // Each mode gets its own folder, named by the mode in decimal: 0750 becomes "488".
        const fs::path folder = runtimeFolder() / std::to_string(mode);
        const NamedPasteboard pasteboard(folder, "board");
        ASSERT_TRUE(pasteboard.setString("kept"));
        ASSERT_EQ(chmod(folder.c_str(), mode), 0);

        std::string error;
        EXPECT_EQ(pasteboard.string(&error), std::nullopt);
        EXPECT_NE(error.find("accessible to other users"), std::string::npos) << error;
        EXPECT_FALSE(pasteboard.clearContents(&error));
        EXPECT_NE(error.find("accessible to other users"), std::string::npos) << error;
        // The refused clearing must not have removed the file.
        EXPECT_EQ(fileContents(folder / "board"), "kept");

        // Writing does not refuse such a folder but sets it back to 0700, after which reading
        // works again.
        ASSERT_TRUE(pasteboard.setString("replaced", &error)) << error;
        struct stat status {};
        ASSERT_EQ(stat(folder.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0700u);
        EXPECT_EQ(pasteboard.string(), "replaced");
    }
}

TEST(NamedPasteboard, RefusesALinkInPlaceOfItsFolderAndLeavesItsFileAlone) {
    const fs::path folder = runtimeFolder() / "linked";
    const fs::path realFolder = runtimeFolder() / "elsewhere";
    const NamedPasteboard pasteboard(folder, "board");
    ASSERT_TRUE(pasteboard.setString("kept"));
    // The real folder moves away and a link takes its place, so the old path still leads to the
    // same file. Refusal therefore depends on the link itself, not on a file that cannot be found.
    fs::rename(folder, realFolder);
    fs::create_directory_symlink(realFolder, folder);

    std::string error;
    EXPECT_EQ(pasteboard.string(&error), std::nullopt);
    EXPECT_NE(error.find("is a symbolic link"), std::string::npos) << error;
    EXPECT_FALSE(pasteboard.setString("replaced", &error));
    EXPECT_NE(error.find("is a symbolic link"), std::string::npos) << error;
    EXPECT_FALSE(pasteboard.clearContents(&error));
    EXPECT_NE(error.find("is a symbolic link"), std::string::npos) << error;

    // Neither the refused write nor the refused clearing reached the file through the link.
    EXPECT_EQ(fileContents(realFolder / "board"), "kept");
}

TEST(NamedPasteboard, RefusesAFolderOfAnotherUser) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "giving a folder away needs root";
    }
    const NamedPasteboard pasteboard("board");
    ASSERT_TRUE(pasteboard.setString("kept"));
    // The folder now belongs to another id while the process is still root, so the refusal comes
    // from the ownership check and not from file permissions.
    ASSERT_EQ(chown(runtimeFolder().c_str(), 65534, 65534), 0);

    std::string error;
    EXPECT_EQ(pasteboard.string(&error), std::nullopt);
    EXPECT_NE(error.find("belongs to another user"), std::string::npos) << error;
    EXPECT_FALSE(pasteboard.setString("replaced"));
    EXPECT_EQ(fileContents(pasteboard.filePath()), "kept");
}

TEST(NamedPasteboard, AFifoInPlaceOfTheFileIsAnErrorNotAStall) {
    const NamedPasteboard pasteboard("board");
    // Setting and clearing creates the folder, which mkfifo() needs, and leaves the name free.
    ASSERT_TRUE(pasteboard.setString("x"));
    ASSERT_TRUE(pasteboard.clearContents());
    ASSERT_EQ(mkfifo(pasteboard.filePath().c_str(), 0600), 0);

    std::string error;
    // Opening a FIFO for reading normally waits for a writer. There is none here, so a blocking
    // open would hang the test.
    EXPECT_EQ(pasteboard.string(&error), std::nullopt);
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

// With a limit of 10 bytes, 0 and 10 bytes are accepted while 11 and 100000 are refused: the limit
// itself is still allowed.
TEST(NamedPasteboard, AStringOverTheReadersLimitIsRefused) {
    const NamedPasteboard pasteboard("board");
    const struct {
        std::string text;
        bool refused;
    } cases[] = {{"", false}, {"0123456789", false}, {"0123456789a", true}, {std::string(100000, 'x'), true}};
    for (const auto& testCase : cases) {
        ASSERT_TRUE(pasteboard.setString(testCase.text));
        std::string error;
        // Starts as the opposite of the expected value, so the call has to write the flag in both
        // cases.
        bool tooLarge = !testCase.refused;
        const auto text = pasteboard.string(10, &error, &tooLarge);
        EXPECT_EQ(tooLarge, testCase.refused) << testCase.text.size();
        if (testCase.refused) {
            EXPECT_EQ(text, std::nullopt);
            EXPECT_EQ(error,
                      "the pasteboard file " + pasteboard.filePath().string() + " is larger than 10 bytes");
        } else {
            EXPECT_EQ(text, testCase.text);
            EXPECT_EQ(error, "");
        }
        // Opening for a copy is refused alike.
        tooLarge = !testCase.refused;
        const auto file = pasteboard.open(10, &error, &tooLarge);
        EXPECT_EQ(tooLarge, testCase.refused);
        EXPECT_EQ(file.has_value(), !testCase.refused);
        // Without a limit every string is read.
        EXPECT_EQ(pasteboard.string(), testCase.text);
    }
}

TEST(NamedPasteboard, AnOpenedStringStaysAsItWasWhenTheStringIsReplaced) {
    const NamedPasteboard pasteboard("board");
    // Both out-parameters may be null.
    EXPECT_EQ(pasteboard.open(100, nullptr, nullptr), std::nullopt) << "no string, no file";
    ASSERT_TRUE(pasteboard.setString("{}"));
    std::string error = "stale";
    bool tooLarge = true;
    const std::optional<PasteboardFile> file = pasteboard.open(100, &error, &tooLarge);
    ASSERT_TRUE(file);
    EXPECT_EQ(error, "");
    EXPECT_FALSE(tooLarge);

    ASSERT_TRUE(pasteboard.setString("new and longer"));

    // The two bytes measured at opening, not the 14 of the new text.
    EXPECT_EQ(file->size(), 2u);
    EXPECT_TRUE(file->holds("{}"));
    // The same length with another last byte, so the contents have to be compared; the next text,
    // one byte longer, fails on its size alone.
    EXPECT_FALSE(file->holds("{]"));
    EXPECT_FALSE(file->holds("{} "));
    const int output = memfd_create("output", MFD_CLOEXEC);
    EXPECT_EQ(file->copyTo(output), PasteboardFile::CopyResult::copied);
    EXPECT_EQ(contentsOf(output), "{}");
    close(output);
}

TEST(PasteboardFile, CopiesItsMeasuredSizeToAnyOutputAndSaysWhichSideFailed) {
    // Larger than the 128 KiB copy buffer, so a buffered copy takes several rounds: 128, 128 and
    // 44 KiB.
    const std::string text(300 * 1024, 'q');
    // Takes the measured size apart from the contents, so a case can pretend that the file grew or
    // shrank after it was opened.
    const auto fileOf = [](const std::string& contents, std::size_t measured, int flags) {
        const int descriptor = memfd_create("pasteboard", MFD_CLOEXEC);
        EXPECT_EQ(write(descriptor, contents.data(), contents.size()), static_cast<ssize_t>(contents.size()));
        // Reopened for the access the case needs.
        const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
        // Opening through /proc gives a descriptor with its own access mode and offset, which
        // stays valid when the first one is closed.
        const int reopened = open(path.c_str(), flags | O_CLOEXEC);
        close(descriptor);
        return PasteboardFile(reopened, measured);
    };
    const fs::path appendedPath = fs::path(TestSupport::currentHome().path().toStdString()) / "appended";
    struct Case {
        const char* label;
        PasteboardFile file;
        int outputFlags;
        PasteboardFile::CopyResult result;
        int error;
        std::string output;
    };
    // Appending outputs make sendfile() fail and so force the buffered path. A file of 5 bytes
    // measured as 64 yields its 5 bytes and then an early end. A write-only descriptor cannot be
    // read and gives EBADF.
    Case cases[] = {
        {"copied by the kernel", fileOf(text, text.size(), O_RDONLY), O_WRONLY,
         PasteboardFile::CopyResult::copied, 0, text},
        {"an appending output takes the buffer", fileOf(text, text.size(), O_RDONLY), O_WRONLY | O_APPEND,
         PasteboardFile::CopyResult::copied, 0, text},
        {"grown since it was measured", fileOf(text + "more", text.size(), O_RDONLY), O_WRONLY,
         PasteboardFile::CopyResult::copied, 0, text},
        {"cut short", fileOf("short", 64, O_RDONLY), O_WRONLY, PasteboardFile::CopyResult::changedWhileRead,
         0, "short"},
        {"cut short, buffered", fileOf("short", 64, O_RDONLY), O_WRONLY | O_APPEND,
         PasteboardFile::CopyResult::changedWhileRead, 0, "short"},
        {"unreadable", fileOf(text, text.size(), O_WRONLY), O_WRONLY | O_APPEND,
         PasteboardFile::CopyResult::readFailed, EBADF, ""},
    };
    for (Case& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        // The output is opened without O_TRUNC, so bytes from the previous case would otherwise
        // remain.
        fs::remove(appendedPath);
        const int output = open(appendedPath.c_str(), O_CREAT | O_CLOEXEC | testCase.outputFlags, 0600);
        ASSERT_GE(output, 0);
        // Cleared so that the value checked below comes from the copy.
        errno = 0;
        EXPECT_EQ(testCase.file.copyTo(output), testCase.result);
        if (testCase.error != 0) {
            EXPECT_EQ(errno, testCase.error);
        }
        close(output);
        EXPECT_EQ(fileContents(appendedPath), testCase.output);
    }

    // Every write to /dev/full fails with ENOSPC. The input is readable, so the failure must be
    // put down to the output.
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    errno = 0;
    EXPECT_EQ(fileOf(text, text.size(), O_RDONLY).copyTo(full), PasteboardFile::CopyResult::writeFailed);
    EXPECT_EQ(errno, ENOSPC);
    close(full);
}
