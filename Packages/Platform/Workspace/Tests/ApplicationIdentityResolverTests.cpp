/*
 * Checks how a window's facts and its process's details become an application identity, and how
 * those details are read from a proc folder. The resolver tests feed a scripted process inspector
 * and real desktop files in a temporary home through resolve(), then compare identifier, name and
 * process. The ProcFileSystem tests read first a live child process, then a hand-made folder tree.
 * Desktop files have to be written before the index is taken, as the index is built from what is
 * on disk.
 */
#include <QFile>
#include <QHash>
#include <QProcess>

#include <gtest/gtest.h>

#include "Platform/Workspace/ApplicationIdentityResolver.h"
#include "Platform/Workspace/ProcFileSystem.h"
#include "Platform/Workspace/Tests/DesktopFixtures.h"
#include "TestSupport/TemporaryHome.h"

using namespace Platform;
using namespace DesktopFixtures;

namespace {

// Stands in for the process lookup with fixed answers. Both overrides ignore the process id, so a
// case's process number matters only through the window facts and the recorded launcher process.
class ScriptedProcesses : public ProcessInspector {
public:
    QHash<QString, QString> environment;
    QString executable;

    std::optional<QString> environmentValue(qint64, const QString& name) const override {
        const auto found = environment.constFind(name);
        // A missing variable gives nullopt, while one that is set but empty would give an empty
        // string, so the two stay distinct.
        return found == environment.cend() ? std::nullopt : std::optional<QString>(*found);
    }
    QString executableName(qint64) const override { return executable; }
};

// Leaving a member at nullopt expects the resolver to give no value at all, which differs from
// expecting an empty string.
struct Expected {
    std::optional<QString> bundleIdentifier;
    std::optional<QString> name;
};

} // namespace

// Runs through the sources in order of precedence. In the first case the window class points to
// the editor, yet the launcher's variable names the terminal and wins. With no desktop file to be
// found, the executable gives the identifier and the window class, if there is one, gives the
// name.
TEST(ApplicationIdentityResolver, FollowsTheLauncherThenWindowClassThenExecutable) {
    // The window class differs from the file's base name, so a match on "ExampleEdit" can come
    // only from StartupWMClass.
    const QString editor =
        writeFile(systemApplications() + QStringLiteral("/org.example.Editor.desktop"),
                  applicationEntry(QStringLiteral("Editor"), QStringLiteral("StartupWMClass=ExampleEdit\n")));
    const QString terminal = writeFile(systemApplications() + QStringLiteral("/org.example.Terminal.desktop"),
                                       applicationEntry(QStringLiteral("Terminal")));
    // This file lies outside both applications folders, so it can be reached only by the full path
    // in the launcher's variable. Its identifier is then the base name, "portable-app".
    const QString portable =
        writeFile(TestSupport::currentHome().path() + QStringLiteral("/Downloads/portable-app.desktop"),
                  applicationEntry(QStringLiteral("Portable")));
    // Taken after the writes above, so that the editor and the terminal are in it.
    const DesktopEntryIndex index = DesktopEntryIndex::current();

    struct Case {
        const char* label;
        qint64 pid;
        QHash<QString, QString> environment;
        const char* executable;
        const char* instance;
        const char* className;
        Expected expected;
    };
    const QString gio = QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE");
    const QString gioPid = QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE_PID");
    const QString bamf = QStringLiteral("BAMF_DESKTOP_FILE_HINT");
    const Expected editorApp{QStringLiteral("org.example.Editor"), QStringLiteral("Editor")};
    const Expected terminalApp{QStringLiteral("org.example.Terminal"), QStringLiteral("Terminal")};
    // The recorded process number decides whether the launcher's variable counts. With 42 recorded
    // and process 42 asking, the terminal is accepted; process 43 has merely inherited the
    // variable, so the resolver goes on to the window class and finds the editor. Without a
    // recorded number the variable is accepted as it is. A path to a file that no longer exists is
    // passed over in the same way as an inherited one.
    const Case cases[] = {
        {"launcher's desktop file", 42, {{gio, terminal}}, "bash", "exampleedit", "ExampleEdit", terminalApp},
        {"launcher recorded this process",
         42,
         {{gio, terminal}, {gioPid, QStringLiteral("42")}},
         "bash",
         "",
         "",
         terminalApp},
        {"variable inherited from a launched terminal",
         43,
         {{gio, terminal}, {gioPid, QStringLiteral("42")}},
         "editor",
         "exampleedit",
         "ExampleEdit",
         editorApp},
        {"bamf hint", 42, {{bamf, editor}}, "editor", "", "", editorApp},
        {"desktop file outside the folders",
         42,
         {{gio, portable}},
         "portable",
         "",
         "",
         {QStringLiteral("portable-app"), QStringLiteral("Portable")}},
        {"launcher file that is gone",
         42,
         {{gio, QStringLiteral("/gone/x.desktop")}},
         "editor",
         "exampleedit",
         "ExampleEdit",
         editorApp},
        {"window class", 42, {}, "editor", "exampleedit", "ExampleEdit", editorApp},
        {"executable",
         42,
         {},
         "sketchpad",
         "sketchpad",
         "Sketchpad",
         {QStringLiteral("sketchpad"), QStringLiteral("Sketchpad")}},
        {"executable without a window class",
         42,
         {},
         "sketchpad",
         "",
         "",
         {QStringLiteral("sketchpad"), QStringLiteral("sketchpad")}},
        {"window class without a process",
         0,
         {},
         "",
         "xterm",
         "XTerm",
         {QStringLiteral("xterm"), QStringLiteral("XTerm")}},
        {"no clue at all", 0, {}, "", "", "", {std::nullopt, std::nullopt}},
    };
    for (const Case& c : cases) {
        ScriptedProcesses processes;
        processes.environment = c.environment;
        processes.executable = QString::fromUtf8(c.executable);
        // The scripted answers are filled in first, and the object is declared before the resolver
        // so that it outlives it.
        const ApplicationIdentityResolver resolver(processes);
        WindowFacts facts;
        facts.processIdentifier = c.pid;
        facts.classInstance = QString::fromUtf8(c.instance);
        facts.className = QString::fromUtf8(c.className);
        const RunningApplication application = resolver.resolve(facts, index);
        EXPECT_EQ(application.bundleIdentifier, c.expected.bundleIdentifier) << c.label;
        EXPECT_EQ(application.localizedName, c.expected.name) << c.label;
        // The process number has to come through unchanged, including 0 for a window that tells no
        // process.
        EXPECT_EQ(application.processIdentifier, c.pid) << c.label;
    }
}

// Our own windows are ours under the id we declare, with or without a desktop file of that id, and
// whatever desktop file a launcher recorded; another process with the same window class is not us.
TEST(ApplicationIdentityResolver, KnowsTheWindowsOfItsOwnProcess) {
    const QString other = writeFile(systemApplications() + QStringLiteral("/org.example.Other.desktop"),
                                    applicationEntry(QStringLiteral("Other")));
    // Process 42 plays our own process; the cases vary the window's process and the declared id
    // against it.
    const ApplicationIdentityResolver::OwnApplication own{42, QStringLiteral("org.example.Own"),
                                                          QStringLiteral("Own")};
    const Expected ownApp{QStringLiteral("org.example.Own"), QStringLiteral("Own")};
    // What the ordinary lookup gives for these windows: the identifier from the executable "own"
    // and the name from the window class "Own".
    const Expected executable{QStringLiteral("own"), QStringLiteral("Own")};
    struct Case {
        const char* label;
        bool entryInstalled;
        qint64 pid;
        QHash<QString, QString> environment;
        // An empty id switches the recognition of our own process off, so even process 42 is
        // resolved like a foreign one.
        QString declaredID;
        Expected expected;
    };
    const QString gio = QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE");
    const Case cases[] = {
        {"no desktop file installed", false, 42, {}, own.desktopFileID, ownApp},
        {"its desktop file lends its name",
         true,
         42,
         {},
         own.desktopFileID,
         {QStringLiteral("org.example.Own"), QStringLiteral("Own Localized")}},
        {"launched through another desktop file", false, 42, {{gio, other}}, own.desktopFileID, ownApp},
        {"another process with our window class", false, 43, {}, own.desktopFileID, executable},
        {"no id declared", false, 42, {}, QString(), executable},
    };
    for (const Case& c : cases) {
        const QString entryPath = userApplications() + QStringLiteral("/org.example.Own.desktop");
        if (c.entryInstalled) {
            writeFile(entryPath, applicationEntry(QStringLiteral("Own Localized")));
        } else {
            // The cases share one home. Without this removal the entry of the second case would
            // remain, and the third would get "Own Localized" in place of "Own".
            QFile::remove(entryPath);
        }
        ScriptedProcesses processes;
        processes.environment = c.environment;
        processes.executable = QStringLiteral("own");
        const ApplicationIdentityResolver resolver(processes,
                                                   {own.processIdentifier, c.declaredID, own.name});
        WindowFacts facts;
        facts.processIdentifier = c.pid;
        facts.classInstance = QStringLiteral("own");
        facts.className = QStringLiteral("Own");
        // The index is taken anew for each case because the entry may have been added or removed
        // since the last one.
        const RunningApplication application = resolver.resolve(facts, DesktopEntryIndex::current());
        EXPECT_EQ(application.bundleIdentifier, c.expected.bundleIdentifier) << c.label;
        EXPECT_EQ(application.localizedName, c.expected.name) << c.label;
        EXPECT_EQ(application.processIdentifier, c.pid) << c.label;
    }
}

// The same window is resolved twice with one flag changed, so the difference in policy can come
// from nothing but skipsTaskbar.
TEST(ApplicationIdentityResolver, WindowsOutOfTheTaskbarMakeAnAccessory) {
    ScriptedProcesses processes;
    const ApplicationIdentityResolver resolver(processes);
    const DesktopEntryIndex index = DesktopEntryIndex::current();
    WindowFacts facts;
    // A window class alone is enough here; the process stays unset.
    facts.classInstance = QStringLiteral("panel");
    EXPECT_EQ(resolver.resolve(facts, index).activationPolicy, ActivationPolicy::Regular);
    facts.skipsTaskbar = true;
    EXPECT_EQ(resolver.resolve(facts, index).activationPolicy, ActivationPolicy::Accessory);
}

TEST(ProcFileSystem, ReadsTheStartingEnvironmentAndExecutableOfAProcess) {
    QProcess child;
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE"),
                       QStringLiteral("/x/org.example.Editor.desktop"));
    // The name sought below, ending in _PID, is a prefix of this one. A lookup that compared only
    // the start of an entry would wrongly find it.
    environment.insert(QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE_PID_X"), QStringLiteral("not this one"));
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral("cat"), {});
    ASSERT_TRUE(child.waitForStarted());
    // A started child may still be between fork and exec, and even once its executable is the new one, the
    // kernel may not have set its new environment yet. A line it echoes says it runs.
    child.write("ready\n");
    // Waits until a whole line has arrived, since a single read may bring part of it. The loop
    // also ends when waiting fails, and the check after it then reports that.
    while (!child.canReadLine() && child.waitForReadyRead()) {
    }
    ASSERT_EQ(child.readLine(), QByteArray("ready\n"));

    const ProcFileSystem proc;
    EXPECT_EQ(proc.environmentValue(child.processId(), QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE")),
              QStringLiteral("/x/org.example.Editor.desktop"));
    EXPECT_FALSE(proc.environmentValue(child.processId(), QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE_PID")));
    EXPECT_EQ(proc.executableName(child.processId()), QStringLiteral("cat"));
    // Process 0 stands for "unknown" and must yield nothing, not the environment of some other
    // process.
    EXPECT_FALSE(proc.environmentValue(0, QStringLiteral("PATH")));

    // End of input makes cat exit; with the channel left open, waitForFinished would run into its
    // timeout.
    child.closeWriteChannel();
    ASSERT_TRUE(child.waitForFinished());
}

// Builds a small proc tree so that states which are hard to bring about with real processes can be
// tested.
TEST(ProcFileSystem, NamesReplacedAndUnreadableExecutables) {
    const QString root = TestSupport::currentHome().path() + QStringLiteral("/proc");
    writeFile(root + QStringLiteral("/7/environ"), QString());
    // Linux adds " (deleted)" to the link target once a running program's file has been replaced
    // or removed. The link dangles on purpose: the name must come from its text, "old-editor",
    // without the target being opened.
    ASSERT_TRUE(
        QFile::link(QStringLiteral("/usr/bin/old-editor (deleted)"), root + QStringLiteral("/7/exe")));
    // Process 8 has no exe link, as if it could not be read, so the name falls back to comm with
    // the line break taken off.
    writeFile(root + QStringLiteral("/8/comm"), QStringLiteral("other-user\n"));

    const ProcFileSystem proc(root);
    EXPECT_EQ(proc.executableName(7), QStringLiteral("old-editor"));
    EXPECT_EQ(proc.executableName(8), QStringLiteral("other-user"));
    // Process 9 has no folder at all, which gives an empty name and no error.
    EXPECT_EQ(proc.executableName(9), QString());
    EXPECT_FALSE(proc.environmentValue(7, QStringLiteral("PATH")));
}
