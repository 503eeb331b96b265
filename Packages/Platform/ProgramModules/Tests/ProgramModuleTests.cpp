#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include <dlfcn.h>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "Platform/ProgramModules/ProgramModule.h"
#include "TestSupport/TemporaryHome.h"

using Platform::ProgramModule;
namespace fs = std::filesystem;

namespace {

// The test's temporary home, an absolute folder the test may fill.
fs::path scratchFolder() {
    return fs::path(TestSupport::currentHome().path().toStdString());
}

// Puts a copy of the sample module under `folder`, at the path it has beside the tests.
void copySampleModuleInto(const fs::path& folder) {
    const fs::path relative = QUILLET_SAMPLE_MODULE;
    fs::create_directories((folder / relative).parent_path());
    fs::copy_file(fs::path(QUILLET_TESTS_DIR) / relative, folder / relative);
}

// Changes the current directory for the scope.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const fs::path& folder)
        : m_previous(fs::current_path()) {
        fs::current_path(folder);
    }
    ~CurrentDirectory() { fs::current_path(m_previous); }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    fs::path m_previous;
};

} // namespace

TEST(ProgramModule, TheProgramFolderIsWhereTheRunningProgramLies) {
    EXPECT_EQ(ProgramModule::programFolder(), fs::canonical(QUILLET_TESTS_DIR));
}

TEST(ProgramModule, AModuleBesideTheProgramIsLoadedAndItsFunctionCalled) {
    auto module = ProgramModule::loadBesideProgram(QUILLET_SAMPLE_MODULE);
    ASSERT_TRUE(module.isLoaded()) << module.problem();
    const auto twice = module.function<int(int)>("programModuleSampleTwice");
    ASSERT_NE(twice, nullptr) << module.problem();
    EXPECT_EQ(twice(21), 42);
    EXPECT_EQ(twice(-4), -8);

    EXPECT_EQ(module.function<int(int)>("programModuleSampleThrice"), nullptr);
    EXPECT_NE(module.problem().find("programModuleSampleThrice"), std::string::npos) << module.problem();
}

TEST(ProgramModule, WhatCannotBeLoadedIsRefusedWithItsReason) {
    const fs::path scratch = scratchFolder();
    {
        std::ofstream notALibrary(scratch / "notes.so");
        notALibrary << "not a shared library\n";
    }
    // A module planted in the current directory, where a relative folder would find it.
    copySampleModuleInto(scratch);
    const CurrentDirectory inScratch(scratch);

    struct Case {
        fs::path folder;
        fs::path relativePath;
        std::string reasonMentions;
    };
    const Case cases[] = {
        {QUILLET_TESTS_DIR, "modules/absent.so", "absent.so"},
        {scratch, "notes.so", "notes.so"},
        {".", QUILLET_SAMPLE_MODULE, "not absolute"},
        {"", QUILLET_SAMPLE_MODULE, "not absolute"},
        {"/", scratch / QUILLET_SAMPLE_MODULE, "not a path within"},
        {scratch, "", "not a path within"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.folder.string() + " + " + testCase.relativePath.string());
        auto module = ProgramModule::load(testCase.folder, testCase.relativePath);
        EXPECT_FALSE(module.isLoaded());
        EXPECT_NE(module.problem().find(testCase.reasonMentions), std::string::npos) << module.problem();
        EXPECT_EQ(module.function<int(int)>("programModuleSampleTwice"), nullptr);
    }
}

TEST(ProgramModule, ALoadedModuleStaysLoadedWhenItIsClosed) {
    // A copy of its own, which nothing else in this process has loaded.
    const fs::path scratch = scratchFolder();
    copySampleModuleInto(scratch);
    auto module = ProgramModule::load(scratch, QUILLET_SAMPLE_MODULE);
    ASSERT_TRUE(module.isLoaded()) << module.problem();
    const auto twice = module.function<int(int)>("programModuleSampleTwice");
    ASSERT_NE(twice, nullptr) << module.problem();

    // Closed as often as it was opened: the load and this look-up.
    const fs::path path = scratch / QUILLET_SAMPLE_MODULE;
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr) << ::dlerror();
    ASSERT_EQ(::dlclose(handle), 0) << ::dlerror();
    ASSERT_EQ(::dlclose(handle), 0) << ::dlerror();

    ASSERT_NE(::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << "the module was unloaded";
    EXPECT_EQ(twice(5), 10);
}

#if defined(__SANITIZE_ADDRESS__)

namespace {

// Where the address sanitizer takes a thread-local block for an older C library's layout and misreads its
// bounds.
bool liesSixteenBytesIntoAPage(void* block) {
    return reinterpret_cast<std::uintptr_t>(block) % 4096 == 16;
}

} // namespace

// The leak check reads every live thread's thread-local blocks, a loaded module's too: a block it could
// misread must not end the check, and the program at exit, with a crash.
TEST(ProgramModule, TheLeakCheckGetsThroughALoadedModulesThreadLocalBlocks) {
    auto module = ProgramModule::loadBesideProgram(QUILLET_SAMPLE_MODULE);
    ASSERT_TRUE(module.isLoaded()) << module.problem();
    const auto threadBlock = module.function<void*()>("programModuleSampleThreadBlock");
    ASSERT_NE(threadBlock, nullptr) << module.problem();

    // Every new thread gets a new block; the first one that lies where it is misread stays alive, with its
    // block, until the check is done.
    std::mutex mutex;
    std::condition_variable checked;
    bool done = false;
    std::thread holder;
    for (int attempt = 0; attempt < 4000 && !holder.joinable(); ++attempt) {
        std::promise<void*> blockOfThread;
        std::thread thread([&] {
            void* block = threadBlock();
            blockOfThread.set_value(block);
            if (liesSixteenBytesIntoAPage(block)) {
                std::unique_lock lock(mutex);
                checked.wait(lock, [&] { return done; });
            }
        });
        if (liesSixteenBytesIntoAPage(blockOfThread.get_future().get())) {
            holder = std::move(thread);
        } else {
            thread.join();
        }
    }
    ASSERT_TRUE(holder.joinable()) << "no thread got a block 16 bytes into a page";

    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);

    {
        const std::lock_guard lock(mutex);
        done = true;
    }
    checked.notify_one();
    holder.join();
}

#endif
