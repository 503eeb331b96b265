#include <memory>

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include "Platform/Pasteboard/NamedPasteboard.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "Plinth/AppDetails/AppDetails.h"
#include "Shell/Tests/RunningQuillet.h"
#include "TestSupport/FakeCommandLineTool.h"
#include "TestSupport/ShortcutsTestEnvironment.h"
#include "TestSupport/TemporaryHome.h"
#include "TestSupport/WindowManager.h"

namespace {

// Runs a program on the test's display and returns what it printed; empty when it failed.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QStringList visibleQuilletWindows() {
    return run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                           QStringLiteral("--class"), QStringLiteral("quillet")})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void press(const QString& keys) {
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
}

// Opens the menu with its hot key, pressed again while a window that just closed still holds the keyboard.
bool openMenuWithHotKey() {
    for (int attempt = 0; attempt < 4; ++attempt) {
        press(QStringLiteral("ctrl+alt+m"));
        if (QTest::qWaitFor([] { return visibleQuilletWindows().size() == 2; }, 3000)) {
            return true;
        }
    }
    return false;
}

int occurrences(const QByteArray& output, const QByteArray& line) {
    return static_cast<int>(output.count(line));
}

} // namespace

// A new user: no grant yet, a desktop with a window manager but no tray host. Quillet opens its window on
// Setup; the tray's setup command (its menu opened with the hot key) brings it forward; the folder is
// granted in the real folder dialog; the page turns to the instructions and the menu to the workflows.
TEST(NewUserEndToEnd, GrantsTheFolderThroughTheSetupPageAndTheDialog) {
    TestSupport::ShortcutsTestEnvironment env;
    TestSupport::ShortcutsLibraryBuilder library;
    library.addRow({1, QStringLiteral("Resize Images"), QStringLiteral("WF-1"), 0, std::nullopt});
    env.writeLibrary(library);
    {
        Platform::UserDefaults settings(TestSupport::currentHome().configHome() +
                                        QStringLiteral("/co.ferrowin.Quillet.plist"));
        settings.set(QVariantMap{{QStringLiteral("key"), qint64(Qt::Key_M)},
                                 {QStringLiteral("modifiers"),
                                  qint64((Qt::ControlModifier | Qt::AltModifier).toInt())}},
                     QStringLiteral("KeyboardShortcuts_showWorkflowMenu"));
    }
    TestSupport::WindowManager windowManager;
    ASSERT_TRUE(windowManager.isRunning()) << "openbox did not start: " << windowManager.output().constData();
    // The desktop's accessibility is on, as it must be for the editor companion; the setup counts it as
    // given.
    ASSERT_EQ(
        run(QStringLiteral("gdbus"),
            {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
             QStringLiteral("org.a11y.Bus"), QStringLiteral("--object-path"), QStringLiteral("/org/a11y/bus"),
             QStringLiteral("--method"), QStringLiteral("org.freedesktop.DBus.Properties.Set"),
             QStringLiteral("org.a11y.Status"), QStringLiteral("IsEnabled"), QStringLiteral("<true>")}),
        QStringLiteral("()"));
    TestSupport::FakeCommandLineTool tool;
    RunningQuillet quillet(tool.path());
    ASSERT_TRUE(quillet.start()) << quillet.errorOutput().constData();
    ASSERT_TRUE(quillet.waitForOutput("Launch task finished")) << quillet.errorOutput().constData();
    const QByteArray shownOnHome = "Showing the main window on the tab home";
    EXPECT_TRUE(quillet.errorOutput().contains("No system tray host")) << quillet.errorOutput().constData();
    // Opened without the grant, and once more as a normal launch does.
    const int shownAtLaunch = occurrences(quillet.errorOutput(), shownOnHome);
    ASSERT_GE(shownAtLaunch, 1) << quillet.errorOutput().constData();
    ASSERT_TRUE(QTest::qWaitFor([] { return visibleQuilletWindows().size() == 1; }, 10000));

    // The menu's first command is the setup command.
    ASSERT_TRUE(openMenuWithHotKey()) << "no menu";
    press(QStringLiteral("Down"));
    press(QStringLiteral("Return"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return occurrences(quillet.errorOutput(), shownOnHome) == shownAtLaunch + 1; }, 10000))
        << quillet.errorOutput().constData();

    // Space on the page's first request button; the dialog comes up with the Shortcuts folder chosen.
    const QString window = visibleQuilletWindows().value(0);
    run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    press(QStringLiteral("space"));
    ASSERT_TRUE(QTest::qWaitFor([] { return visibleQuilletWindows().size() == 2; }, 10000)) << "no dialog";
    press(QStringLiteral("Return"));
    ASSERT_TRUE(quillet.waitForOutput("Setup complete")) << quillet.errorOutput().constData();
    EXPECT_TRUE(QTest::qWaitFor(
        [] {
            return Platform::NamedPasteboard(AppDetails::bundleIdentifier().toStdString() + ".des.combo")
                .string()
                .has_value();
        },
        10000))
        << "granted: the workflow lists are exported";

    // The menu now lists the workflow sections, whose headers and empty lines cannot be chosen: its first
    // command is "Settings…".
    ASSERT_TRUE(openMenuWithHotKey()) << "no menu";
    press(QStringLiteral("Down"));
    press(QStringLiteral("Return"));
    EXPECT_TRUE(quillet.waitForOutput("Showing the main window on the tab settings"))
        << quillet.errorOutput().constData();
    EXPECT_EQ(quillet.terminate(), 0) << quillet.errorOutput().constData();
}
