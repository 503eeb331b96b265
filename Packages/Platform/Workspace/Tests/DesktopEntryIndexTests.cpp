/*
 * Checks how desktop files on disk become an index and how applications are looked up in it. The
 * tests write files into the user and system folders of a temporary home, take an index with
 * current(), and query it by identifier, path or window class. An index is a snapshot: files added
 * later show up in a new one, and isCurrent() tells when that is needed.
 */
#include <ctime>

#include <sys/time.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "Platform/Workspace/DesktopEntryIndex.h"
#include "Platform/Workspace/Tests/DesktopFixtures.h"
#include "TestSupport/TemporaryHome.h"

using Platform::DesktopEntryIndex;
using namespace DesktopFixtures;

namespace {

// Keeps the order of the index, so comparisons with it check order as well as content.
QStringList ids(const DesktopEntryIndex& index) {
    QStringList result;
    for (const auto& entry : index.entries()) {
        result.append(entry.id);
    }
    return result;
}

} // namespace

TEST(DesktopEntryIndex, FoldersComeFromTheXdgVariables) {
    // The variables belong to the whole process, so they are saved here and put back at the end.
    // The checks between are EXPECT, not ASSERT, so a failed one still reaches the restoring
    // lines.
    const QByteArray savedHome = qgetenv("XDG_DATA_HOME");
    const QByteArray savedDirs = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_HOME", "/data/home");
    // Of the four parts, the relative one and the empty one are dropped, and the trailing slash of
    // "/two/" does not lead to a double slash.
    qputenv("XDG_DATA_DIRS", "/one:relative/ignored::/two/");
    EXPECT_EQ(DesktopEntryIndex::applicationFolders(),
              (QStringList{QStringLiteral("/data/home/applications"), QStringLiteral("/one/applications"),
                           QStringLiteral("/two/applications")}));
    // With both variables unset, the defaults of the XDG base directory specification apply.
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_DIRS");
    EXPECT_EQ(DesktopEntryIndex::applicationFolders(),
              (QStringList{QDir::homePath() + QStringLiteral("/.local/share/applications"),
                           QStringLiteral("/usr/local/share/applications"),
                           QStringLiteral("/usr/share/applications")}));
    qputenv("XDG_DATA_HOME", savedHome);
    qputenv("XDG_DATA_DIRS", savedDirs);
}

TEST(DesktopEntryIndex, FirstFileOfAnIdWinsAndHiddenRemovesIt) {
    // The user folder comes before the system folder, so "My Editor" hides the system's "Editor"
    // of the same identifier.
    writeFile(userApplications() + QStringLiteral("/org.example.Editor.desktop"),
              applicationEntry(QStringLiteral("My Editor")));
    writeFile(systemApplications() + QStringLiteral("/org.example.Editor.desktop"),
              applicationEntry(QStringLiteral("Editor")));
    // A hidden entry still claims its identifier. If it were merely skipped, the system file of
    // that name would bring the application back.
    writeFile(userApplications() + QStringLiteral("/org.example.Removed.desktop"),
              applicationEntry(QStringLiteral("Removed"), QStringLiteral("Hidden=true\n")));
    writeFile(systemApplications() + QStringLiteral("/org.example.Removed.desktop"),
              applicationEntry(QStringLiteral("Removed")));
    // A subfolder becomes part of the identifier with a dash: "kde/org.example.Viewer.desktop"
    // gives "kde-org.example.Viewer".
    writeFile(systemApplications() + QStringLiteral("/kde/org.example.Viewer.desktop"),
              applicationEntry(QStringLiteral("Viewer")));
    writeFile(systemApplications() + QStringLiteral("/notes.txt"), QStringLiteral("not a desktop file"));

    const DesktopEntryIndex index = DesktopEntryIndex::current();
    EXPECT_EQ(ids(index),
              (QStringList{QStringLiteral("org.example.Editor"), QStringLiteral("kde-org.example.Viewer")}));
    ASSERT_TRUE(index.application(QStringLiteral("org.example.Editor")));
    EXPECT_EQ(index.application(QStringLiteral("org.example.Editor"))->name, QStringLiteral("My Editor"));
    EXPECT_FALSE(index.application(QStringLiteral("org.example.Removed")));
}

TEST(DesktopEntryIndex, FindsApplicationsByIdFileAndWindowClass) {
    writeFile(systemApplications() + QStringLiteral("/org.example.Editor.desktop"),
              applicationEntry(QStringLiteral("Editor"), QStringLiteral("StartupWMClass=ExampleEdit\n")));
    const QString viewer = writeFile(systemApplications() + QStringLiteral("/graphics/viewer.desktop"),
                                     applicationEntry(QStringLiteral("Viewer")));
    // A readable entry of type Link, used to show that lookups return applications only.
    writeFile(systemApplications() + QStringLiteral("/example-site.desktop"),
              QStringLiteral("[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org\n"));
    const DesktopEntryIndex index = DesktopEntryIndex::current();

    struct Case {
        const char* instance;
        const char* className;
        const char* id;
    };
    // Either part of the window class may match StartupWMClass, and the base name of a file is
    // tried as well. For "viewer" the base name is enough, although the identifier found is
    // "graphics-viewer".
    const Case cases[] = {
        {"exampleedit", "ExampleEdit", "org.example.Editor"}, // StartupWMClass, class part
        {"ExampleEdit", "Other", "org.example.Editor"},       // StartupWMClass, instance part
        {"org.example.editor", "", "org.example.Editor"},     // base name, any letter case
        {"viewer", "Viewer", "graphics-viewer"},              // base name of a file in a subfolder
        {"example-site", "Example-site", nullptr},            // not an application
        {"unknown", "Unknown", nullptr},
    };
    for (const Case& c : cases) {
        const auto entry =
            index.applicationForWindowClass(QString::fromUtf8(c.instance), QString::fromUtf8(c.className));
        if (c.id == nullptr) {
            EXPECT_FALSE(entry) << c.instance;
        } else {
            // Stops the test before the entry is dereferenced below.
            ASSERT_TRUE(entry) << c.instance;
            EXPECT_EQ(entry->id, QString::fromUtf8(c.id)) << c.instance;
        }
    }

    // Identifiers are found in any letter case, but the entry keeps the spelling of its file name.
    EXPECT_EQ(index.application(QStringLiteral("ORG.EXAMPLE.EDITOR"))->id,
              QStringLiteral("org.example.Editor"));
    EXPECT_FALSE(index.application(QStringLiteral("example-site")));
    ASSERT_TRUE(index.applicationAt(viewer));
    EXPECT_EQ(index.applicationAt(viewer)->id, QStringLiteral("graphics-viewer"));
}

TEST(DesktopEntryIndex, NoticesAddedFiles) {
    writeFile(systemApplications() + QStringLiteral("/first.desktop"),
              applicationEntry(QStringLiteral("First")));
    // Makes the user folder exist before the index is taken, so the later change is a file added
    // to a known folder and not a new folder.
    writeFile(userApplications() + QStringLiteral("/placeholder.desktop"),
              applicationEntry(QStringLiteral("Placeholder")));
    const DesktopEntryIndex index = DesktopEntryIndex::current();
    EXPECT_TRUE(index.isCurrent());

    // Folder times have a coarse grain on some file systems; step the folder's time on explicitly.
    writeFile(userApplications() + QStringLiteral("/second.desktop"),
              applicationEntry(QStringLiteral("Second")));
    // Sets access and modification time five seconds ahead, which is sure to differ from the time
    // seen by the index even at a grain of whole seconds.
    const timeval later[2] = {{std::time(nullptr) + 5, 0}, {std::time(nullptr) + 5, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(userApplications()).constData(), later), 0);
    EXPECT_FALSE(index.isCurrent());
    // The old index is left as it is; a fresh call to current() finds the new file.
    EXPECT_TRUE(DesktopEntryIndex::current().application(QStringLiteral("second")));
}
