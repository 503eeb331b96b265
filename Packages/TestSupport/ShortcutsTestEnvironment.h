#pragma once

#include <memory>

#include <QString>

#include "Concurrency/Testing/TestClockScope.h"
#include "Platform/Accessibility/Testing/FakeAccessibility.h"
#include "TestSupport/ScriptedOpenPanel.h"
#include "TestSupport/ShortcutsLibraryBuilder.h"

namespace TestSupport {

// What code around the Shortcuts folder meets in a test, inside the test case's temporary home: virtual
// time, a scripted open panel, fresh user defaults and fresh scoped-access counts, and an Accessibility
// that trusts us (the editor companion's permission granted). The Shortcuts library is written on request.
class ShortcutsTestEnvironment {
public:
    ShortcutsTestEnvironment();
    ~ShortcutsTestEnvironment();

    ShortcutsTestEnvironment(const ShortcutsTestEnvironment&) = delete;
    ShortcutsTestEnvironment& operator=(const ShortcutsTestEnvironment&) = delete;

    Concurrency::TestClock& clock() { return m_clock.clock(); }
    ScriptedOpenPanel& openPanel() { return *m_openPanel; }
    Platform::FakeAccessibility& accessibility() { return *m_accessibility; }

    // $HOME, its "Library/Shortcuts" folder and the library file in it.
    QString home() const;
    QString shortcutsFolder() const;
    QString libraryPath() const;

    void writeLibrary(const ShortcutsLibraryBuilder& builder,
                      ShortcutsLibraryBuilder::JournalMode journalMode =
                          ShortcutsLibraryBuilder::JournalMode::Rollback) const;
    // Stores a bookmark of the Shortcuts folder in the setting "folderBookmark", as an earlier run's
    // grant left it.
    void storeFolderBookmark() const;
    QString storedFolderBookmark() const;

private:
    Concurrency::TestClockScope m_clock;
    ScopedScriptedOpenPanel m_openPanel;
    std::shared_ptr<Platform::FakeAccessibility> m_accessibility =
        std::make_shared<Platform::FakeAccessibility>();
};

} // namespace TestSupport
