/*
 * Tests the parts of LinuxWorkspace that need no X display: finding desktop files, starting their
 * commands and reporting why a start failed. The fixture takes DISPLAY out of the environment
 * before a test body builds its workspace and puts it back afterwards. Desktop files are written
 * into the user and system application folders first, then looked up or launched by path. Log
 * captures are set up before the workspace, so what it logs while being built is counted too.
 */
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "Platform/UnifiedLog/LogCapture.h"
#include "Platform/Workspace/LinuxWorkspace.h"
#include "Platform/Workspace/Tests/DesktopFixtures.h"
#include "TestSupport/TemporaryHome.h"

using namespace Platform;
using namespace DesktopFixtures;

namespace {

// These tests look at everything but the display, so they run without one whatever the caller has.
class LinuxWorkspaceWithoutDisplay : public ::testing::Test {
protected:
    // DISPLAY has to go before the test body builds a LinuxWorkspace, since X11Connection::open()
    // reads it at the time of the call.
    void SetUp() override {
        m_display = qgetenv("DISPLAY");
        qunsetenv("DISPLAY");
    }
    // If DISPLAY was unset before, this leaves it set but empty, which X11Connection::open()
    // treats the same as unset.
    void TearDown() override { qputenv("DISPLAY", m_display); }

private:
    QByteArray m_display;
};

} // namespace

TEST_F(LinuxWorkspaceWithoutDisplay, SaysOnceThatTheFrontmostApplicationCannotBeKnown) {
    UnifiedLog::LogCapture log;
    LinuxWorkspace workspace;
    QSignalSpy activations(&workspace, &Workspace::applicationActivated);
    QCoreApplication::processEvents();

    EXPECT_EQ(log.messages("Workspace"),
              QStringList{QStringLiteral(
                  "No X11 display: the frontmost application cannot be known in this session")});
    // Without a display both queries still answer, with nothing and with an empty list, and no
    // activation is signalled.
    EXPECT_FALSE(workspace.frontmostApplication());
    EXPECT_TRUE(workspace.runningApplications().isEmpty());
    EXPECT_EQ(activations.count(), 0);

    // The policy is kept and read back even though there is no display to apply it to.
    workspace.setActivationPolicy(ActivationPolicy::Accessory);
    EXPECT_EQ(workspace.activationPolicy(), ActivationPolicy::Accessory);
}

TEST_F(LinuxWorkspaceWithoutDisplay, LocatesApplicationsByIdentifier) {
    const QString editor = writeFile(userApplications() + QStringLiteral("/org.Example.Editor.desktop"),
                                     applicationEntry(QStringLiteral("Editor")));
    LinuxWorkspace workspace;
    // The first lookup uses the file's own spelling and the second is all lower case; both must
    // give the path of org.Example.Editor.desktop, so case is ignored.
    EXPECT_EQ(workspace.locateApplication(QStringLiteral("org.Example.Editor")), editor);
    EXPECT_EQ(workspace.locateApplication(QStringLiteral("org.example.editor")), editor);
    EXPECT_FALSE(workspace.locateApplication(QStringLiteral("org.example.Missing")));

    // Installed after the first look: found all the same.
    const QString viewer = writeFile(systemApplications() + QStringLiteral("/org.example.Viewer.desktop"),
                                     applicationEntry(QStringLiteral("Viewer")));
    EXPECT_EQ(workspace.locateApplication(QStringLiteral("org.example.Viewer")), viewer);
}

TEST_F(LinuxWorkspaceWithoutDisplay, LaunchesTheDesktopFilesCommandWithoutAShell) {
    // The name holds a space and a command substitution. A shell would run id and create some
    // other file, so finding exactly this name shows that the argument went through untouched.
    const QString marker = TestSupport::currentHome().path() + QStringLiteral("/launched $(id) file");
    // QString::arg fills only numbered markers: %1 becomes the marker path and %U stays in the
    // Exec line as a field code.
    const QString desktopFile =
        writeFile(userApplications() + QStringLiteral("/org.example.Toucher.desktop"),
                  QStringLiteral("[Desktop Entry]\nType=Application\nName=Toucher\nExec=touch \"%1\" %U\n")
                      .arg(marker));
    LinuxWorkspace workspace;
    EXPECT_EQ(workspace.launchApplication(desktopFile), LaunchStatus::Launched);
    // The detached process runs on its own; wait for what it leaves behind.
    EXPECT_TRUE(QTest::qWaitFor([&marker] { return QFileInfo::exists(marker); }, 30000));
}

TEST_F(LinuxWorkspaceWithoutDisplay, ReportsWhyALaunchFailed) {
    const QString badQuote =
        writeFile(userApplications() + QStringLiteral("/bad-quote.desktop"),
                  QStringLiteral("[Desktop Entry]\nType=Application\nName=Bad\nExec=\"open quote\n"));
    const QString missingProgram = writeFile(
        userApplications() + QStringLiteral("/missing.desktop"),
        QStringLiteral("[Desktop Entry]\nType=Application\nName=Missing\nExec=/nonexistent/program\n"));
    const QString link =
        writeFile(userApplications() + QStringLiteral("/site.desktop"),
                  QStringLiteral("[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org\n"));

    // Created after the desktop files and before the workspace, so the count below starts with the
    // message about the missing display.
    UnifiedLog::LogCapture log;
    LinuxWorkspace workspace;
    EXPECT_EQ(
        workspace.launchApplication(TestSupport::currentHome().path() + QStringLiteral("/none.desktop")),
        LaunchStatus::NotFound);
    // The file exists, but its type is Link rather than Application, so it counts as not found.
    EXPECT_EQ(workspace.launchApplication(link), LaunchStatus::NotFound);
    EXPECT_EQ(workspace.launchApplication(badQuote), LaunchStatus::InvalidCommand);
    EXPECT_EQ(workspace.launchApplication(missingProgram), LaunchStatus::StartFailed);
    // One message for the display plus four failed launches (no file, a link, an open quote, a
    // missing program) makes five.
    EXPECT_EQ(log.messages("Workspace").size(), 5); // the missing display, then one line per failure
}
