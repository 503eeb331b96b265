#include <fstream>
#include <string>

#include <gtest/gtest.h>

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
