#include <algorithm>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include "Platform/UserDefaults/UserDefaults.h"
#include "Platform/Workspace/X11TestWindows.h"
#include "Shell/Tests/RunningQuillet.h"
#include "TestSupport/FakeCommandLineTool.h"
#include "TestSupport/ShortcutsTestEnvironment.h"
#include "TestSupport/TemporaryHome.h"
#include "Vantry/Vantry/ChangelogDocument.h"

namespace {

constexpr int windowTimeoutMilliseconds = 10000;
// How long a start is watched after its launch finished for a window that must not come.
constexpr int quietMilliseconds = 1500;

const QByteArray firstNotes = "# Quillet 0.1\n\n- The first release\n";
const QByteArray secondNotes = "# Quillet 0.2\n\n- Tags for every app\n";
const QByteArray thirdNotes = "# Quillet 0.3\n\n- Faster start-up\n";

QString run(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The visible "What's New" window: the window of that title, 650 by 600.
QString whatsNewWindow() {
    const QStringList windows = run({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                     QStringLiteral("--name"), QStringLiteral("^What's New$")})
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& window : windows) {
        if (run({QStringLiteral("getwindowgeometry"), window})
                .contains(QStringLiteral("Geometry: 650x600"))) {
            return window;
        }
    }
    return QString();
}

QString waitForWhatsNew(int timeoutMilliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMilliseconds) {
        if (const QString window = whatsNewWindow(); !window.isEmpty()) {
            return window;
        }
        QTest::qWait(100);
    }
    return QString();
}

bool waitUntilGone(const QString& window) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < windowTimeoutMilliseconds) {
        if (whatsNewWindow() != window) {
            return true;
        }
        QTest::qWait(100);
    }
    return false;
}

std::optional<QString> storedMarker() {
    return Platform::UserDefaults(Platform::UserDefaults::standardFilePath())
        .stringForKey(QStringLiteral("changelog"));
}

QString checksumOf(const QByteArray& notes) {
    return ChangelogDocument::fromBytes(notes, QString(), QString()).checksum();
}

class WhatsNewEndToEndTest : public ::testing::Test {
protected:
    // One start of the installed program, ended once its launch has finished and the window had its time.
    void startAndWaitForTheLaunch(RunningQuillet& quillet, const QStringList& arguments = {}) {
        ASSERT_TRUE(quillet.start(arguments)) << quillet.errorOutput().constData();
        ASSERT_TRUE(quillet.waitForOutput("Launch task finished")) << quillet.errorOutput().constData();
    }

    // The same surroundings as every other start of the installed program.
    TestSupport::ShortcutsTestEnvironment m_env;
    TestSupport::FakeCommandLineTool m_tool;
};

} // namespace

TEST_F(WhatsNewEndToEndTest, ChangedNotesShowOnceTheLaunchIsReadyUntilMarkedRead) {
    {
        RunningQuillet quillet(m_tool.path());
        quillet.installReleaseNotes(firstNotes);
        startAndWaitForTheLaunch(quillet);
        // The first start takes the notes as read and shows nothing.
        EXPECT_TRUE(waitForWhatsNew(quietMilliseconds).isEmpty());
        EXPECT_EQ(quillet.terminate(), 0) << quillet.errorOutput().constData();
        EXPECT_EQ(storedMarker(), checksumOf(firstNotes));
    }
    {
        RunningQuillet quillet(m_tool.path());
        quillet.installReleaseNotes(secondNotes);
        startAndWaitForTheLaunch(quillet);
        const QString window = waitForWhatsNew(windowTimeoutMilliseconds);
        ASSERT_FALSE(window.isEmpty()) << quillet.errorOutput().constData();
        // "Mark as read" at the footer's trailing end.
        run({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("560"),
             QStringLiteral("553"), QStringLiteral("click"), QStringLiteral("1")});
        EXPECT_TRUE(waitUntilGone(window)) << quillet.errorOutput().constData();
        EXPECT_EQ(quillet.terminate(), 0) << quillet.errorOutput().constData();
        EXPECT_EQ(storedMarker(), checksumOf(secondNotes));
    }
    {
        RunningQuillet quillet(m_tool.path());
        quillet.installReleaseNotes(secondNotes);
        startAndWaitForTheLaunch(quillet);
        EXPECT_TRUE(waitForWhatsNew(quietMilliseconds).isEmpty());
        EXPECT_EQ(quillet.terminate(), 0) << quillet.errorOutput().constData();
    }
}

TEST_F(WhatsNewEndToEndTest, AHiddenStartNeverShowsTheNotes) {
    {
        RunningQuillet quillet(m_tool.path());
        quillet.installReleaseNotes(firstNotes);
        startAndWaitForTheLaunch(quillet);
        EXPECT_EQ(quillet.terminate(), 0) << quillet.errorOutput().constData();
    }
    RunningQuillet quillet(m_tool.path());
    quillet.installReleaseNotes(thirdNotes);
    startAndWaitForTheLaunch(quillet, {QStringLiteral("--hidden")});
    EXPECT_TRUE(waitForWhatsNew(quietMilliseconds).isEmpty());
    EXPECT_EQ(quillet.terminate(), 0) << quillet.errorOutput().constData();
    // Still unread: a later start the user makes shows them.
    EXPECT_EQ(storedMarker(), checksumOf(firstNotes));
}

// Both windows carry Quillet's own icon (the drawing's blue desk at the bottom left, its white bar at the
// top), so title bars, task bars and window lists show it; their titles tell them apart.
TEST_F(WhatsNewEndToEndTest, EveryWindowCarriesQuilletsIconAndATitleOfItsOwn) {
    {
        RunningQuillet quillet(m_tool.path());
        quillet.installReleaseNotes(firstNotes);
        startAndWaitForTheLaunch(quillet);
        EXPECT_EQ(quillet.terminate(), 0) << quillet.errorOutput().constData();
    }
    RunningQuillet quillet(m_tool.path());
    quillet.installReleaseNotes(secondNotes);
    startAndWaitForTheLaunch(quillet);
    ASSERT_FALSE(waitForWhatsNew(windowTimeoutMilliseconds).isEmpty()) << quillet.errorOutput().constData();

    // The launch opened the main window too: without the folder grant it shows the setup.
    QStringList titles;
    X11TestWindows display;
    ASSERT_TRUE(display.isConnected());
    for (const QString& window : run({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                      QStringLiteral("--pid"), QString::number(quillet.processIdentifier())})
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString title = run({QStringLiteral("getwindowname"), window});
        titles << title;
        const QList<X11TestWindows::Icon> icons = display.icons(window.toUInt());
        const auto sized64 = std::find_if(icons.begin(), icons.end(),
                                          [](const X11TestWindows::Icon& icon) { return icon.width == 64; });
        ASSERT_NE(sized64, icons.end()) << title.toStdString() << " has " << icons.size() << " icons";
        ASSERT_EQ(sized64->height, 64);
        // ARGB, 8 bits a channel.
        const auto channel = [&](int x, int y, int shift) {
            return static_cast<int>((sized64->pixels.value(y * 64 + x) >> shift) & 0xff);
        };
        EXPECT_EQ(channel(10, 57, 24), 255) << title.toStdString();
        EXPECT_GT(channel(10, 57, 0), channel(10, 57, 16) + 80) << title.toStdString();
        EXPECT_GT(std::min({channel(32, 4, 16), channel(32, 4, 8), channel(32, 4, 0)}), 200)
            << title.toStdString();
    }
    titles.sort();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Quillet"), QStringLiteral("What's New")}));
    EXPECT_EQ(quillet.terminate(), 0) << quillet.errorOutput().constData();
}
