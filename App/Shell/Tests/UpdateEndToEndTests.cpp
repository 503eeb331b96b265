/*
 * Runs the installed program against a loopback update feed and a private session bus, then judges
 * it from outside: its tray menu through D-Bus, its windows through xdotool. A test sets the
 * feed's body first, because the program asks for it as soon as it starts. startWithFeed then
 * waits for the tray item, the feed request and the stored check time, in that order, so that the
 * menu is read only after the check ended. The stored check time outlives one run of the program,
 * so a test that starts it twice clears it in between.
 */
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include "Platform/SoftwareUpdate/Testing/LoopbackFeedServer.h"
#include "Platform/SoftwareUpdate/UpdateScheduler.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "Shell/Tests/RunningQuillet.h"
#include "Shell/Tests/StatusNotifierHost.h"
#include "TestSupport/FakeCommandLineTool.h"
#include "TestSupport/PrivateSessionBus.h"
#include "TestSupport/ScopedEnvironmentVariable.h"
#include "TestSupport/ShortcutsTestEnvironment.h"
#include "TestSupport/TemporaryHome.h"

namespace {

// The longest one wait may take, not a fixed delay: qWaitFor returns as soon as its condition
// holds.
constexpr int timeoutMilliseconds = 20000;

// One release in the feed: its build number, which the update check compares, and the version users see.
QByteArray feedOffering(const QByteArray& build, const QByteArray& display) {
    // The build goes into q:version alone, while the display version fills the titles, the link
    // and the download's name. A "210" seen in the menu can therefore only come from the build
    // number. Both values are inserted unescaped, so they must be plain text.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<rss version=\"2.0\" xmlns:q=\"https://ferrowin.co/xml-namespaces/quillet-appcast\"><channel>"
           "<title>Quillet</title><item><title>Quillet " +
           display + "</title><q:version>" + build + "</q:version><q:shortVersionString>" + display +
           "</q:shortVersionString><pubDate>Tue, 15 Dec 2026 10:00:00 +0000</pubDate>"
           "<link>https://quillet.example.com/releases/" +
           display +
           "</link><description q:format=\"markdown\">## Tags for every app</description>"
           "<enclosure url=\"https://downloads.example.com/Quillet-" +
           display + ".tar.gz\" length=\"10\" type=\"application/gzip\"/></item></channel></rss>";
}

// The visible top-level windows with the title, on the test's display.
QStringList visibleWindowsNamed(const QString& title) {
    QProcess process;
    // xdotool reads the name as a regular expression; the anchors keep out windows whose title
    // merely contains it.
    process.start(QStringLiteral("xdotool"),
                  {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                   QLatin1Char('^') + title + QLatin1Char('$')});
    process.waitForFinished(10000);
    // xdotool prints one window id a line. Skipping empty parts drops the piece after the last
    // line break, so the list's size is the number of windows.
    return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Opens the defaults file anew at each call, since the running program writes the value while the
// test polls for it.
std::optional<QDateTime> lastCheckTime() {
    return Platform::UserDefaults(Platform::UserDefaults::standardFilePath())
        .dateForKey(Platform::SoftwareUpdate::UpdateScheduler::lastCheckTimeKey);
}

class UpdateEndToEndTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can rely on the bus, the
    // host and the server.
    void SetUp() override {
        ASSERT_TRUE(m_bus.isRunning());
        ASSERT_TRUE(m_host.isRunning());
        ASSERT_TRUE(m_server.isListening()) << m_server.error().toStdString();
        QFile authority(m_authorityPath);
        ASSERT_TRUE(authority.open(QIODevice::WriteOnly));
        // The file is flushed and closed when SetUp returns, before a test starts the program that
        // reads it.
        authority.write(m_server.certificate().toPem());
        // Granted, so the menu is the workflow menu with its update section.
        TestSupport::ShortcutsLibraryBuilder library;
        library.addRow({1, QStringLiteral("Resize Images"), QStringLiteral("WF-1"), 0, std::nullopt});
        m_env.writeLibrary(library);
        m_env.storeFolderBookmark();
    }

    // The installed program of version 2.0 (build 200) with the loopback feed as its feed; its first
    // start checks for updates at once.
    void startWithFeed(RunningQuillet& quillet) {
        quillet.setInfoValue(QStringLiteral("CFBundleShortVersionString"), QStringLiteral("2.0"));
        quillet.setInfoValue(QStringLiteral("CFBundleVersion"), QStringLiteral("200"));
        quillet.setInfoValue(QStringLiteral("QuilletUpdateFeedURL"), m_server.feedURL().toString());
        // Both counts are taken before the start, so the waits look for one more than before. On
        // the second start within a test, the item and request of the first do not end them early.
        const qsizetype items = m_host.registeredItems().size();
        const int requests = m_server.requestCount();
        ASSERT_TRUE(quillet.start()) << quillet.errorOutput().constData();
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_host.registeredItems().size() == items + 1; },
                                    timeoutMilliseconds))
            << "no tray item registered: " << quillet.errorOutput().constData();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return m_server.requestCount() == requests + 1; }, timeoutMilliseconds))
            << "the feed was never asked for: " << quillet.errorOutput().constData();
        // The server counts a request before the program has dealt with the answer, so the stored
        // time marks the end of the check. A time left by an earlier start would end this wait at
        // once.
        ASSERT_TRUE(QTest::qWaitFor([] { return lastCheckTime().has_value(); }, timeoutMilliseconds))
            << "the check never ended: " << quillet.errorOutput().constData();
    }

    // The labels of the tray menu's top level as the tray host reads them; the menu is closed again.
    QStringList menuLabels() {
        const auto entries = m_host.openMenu(item());
        if (!entries) {
            return {};
        }
        m_host.closeMenu(item());
        QStringList labels;
        for (const StatusNotifierHost::MenuEntry& entry : *entries) {
            labels << (entry.separator ? QStringLiteral("---") : entry.label);
        }
        return labels;
    }

    // The tray item of the program started last.
    QString item() const { return m_host.registeredItems().value(m_host.registeredItems().size() - 1); }

    // Members are built in this order: the bus must run before the host connects to it, and the
    // path must be set before the environment variable takes it.
    TestSupport::PrivateSessionBus m_bus;
    StatusNotifierHost m_host{m_bus.connect()};
    LoopbackFeedServer m_server;
    const QString m_authorityPath = TestSupport::currentHome().path() + QStringLiteral("/feed-authority.pem");
    // The program trusts the feed's certificate as OpenSSL's clients do; nothing else is relaxed.
    TestSupport::ScopedEnvironmentVariable m_trust{"SSL_CERT_FILE", m_authorityPath};
    TestSupport::ShortcutsTestEnvironment m_env;
    TestSupport::FakeCommandLineTool m_tool;
};

} // namespace

TEST_F(UpdateEndToEndTest, ANewerReleaseShowsInTheTrayMenuByItsVersionAndOpensTheUpdateWindow) {
    m_server.setBody(feedOffering("210", "2.1"));
    RunningQuillet quillet(m_tool.path());
    startWithFeed(quillet);
    const QString title = QStringLiteral("Install Version 2.1");
    // The menu is opened and read afresh on each poll, as startWithFeed waits for the check but
    // not for the new entry.
    ASSERT_TRUE(QTest::qWaitFor([&] { return menuLabels().contains(title); }, timeoutMilliseconds))
        << menuLabels().join(QLatin1Char('|')).toStdString() << quillet.errorOutput().constData();
    for (const QString& label : menuLabels()) {
        EXPECT_FALSE(label.contains(QStringLiteral("210")))
            << "the build number shows: " << label.toStdString();
    }
    EXPECT_TRUE(visibleWindowsNamed(QStringLiteral("Software Update")).isEmpty())
        << "the update window opened before it was asked for";

    // Opened once more because menuLabels closed its menu, and click needs an id from the menu
    // opened last.
    const auto entries = m_host.openMenu(item());
    ASSERT_TRUE(entries);
    const auto install =
        std::find_if(entries->begin(), entries->end(),
                     [&](const StatusNotifierHost::MenuEntry& entry) { return entry.label == title; });
    ASSERT_NE(install, entries->end());
    EXPECT_TRUE(install->enabled);
    ASSERT_TRUE(m_host.click(item(), install->id));
    // The choice is the user's own check: the feed is read again and the release it offers shown.
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_server.requestCount() == 2; }, timeoutMilliseconds))
        << quillet.errorOutput().constData();
    EXPECT_TRUE(
        QTest::qWaitFor([] { return visibleWindowsNamed(QStringLiteral("Software Update")).size() == 1; },
                        timeoutMilliseconds))
        << quillet.errorOutput().constData();
    EXPECT_EQ(quillet.terminate(), 0) << quillet.errorOutput().constData();
}

TEST_F(UpdateEndToEndTest, TheSameOrAnOlderReleaseAddsNothingToTheTrayMenu) {
    // Build 200 equals the installed one and 190 is below it, the two ways a release can fail to
    // be newer.
    for (const auto& [build, display] : {std::pair<QByteArray, QByteArray>{"200", "2.0"}, {"190", "1.9"}}) {
        SCOPED_TRACE(display.constData());
        m_server.setBody(feedOffering(build, display));
        RunningQuillet quillet(m_tool.path());
        startWithFeed(quillet);
        // The feed was read: a check that failed would add nothing either.
        EXPECT_FALSE(quillet.errorOutput().contains("Update check (background) failed"))
            << quillet.errorOutput().constData();
        const QStringList labels = menuLabels();
        // menuLabels returns an empty list when the menu cannot be read, and the loop below would
        // then pass without checking a label.
        EXPECT_FALSE(labels.isEmpty()) << quillet.errorOutput().constData();
        for (const QString& label : labels) {
            EXPECT_FALSE(label.startsWith(QStringLiteral("Install Version"))) << label.toStdString();
        }
        // The program has to end before the key is removed, or it could still write the time
        // again.
        EXPECT_EQ(quillet.terminate(), 0) << quillet.errorOutput().constData();
        // The next start checks at once again.
        Platform::UserDefaults(Platform::UserDefaults::standardFilePath())
            .removeObjectForKey(Platform::SoftwareUpdate::UpdateScheduler::lastCheckTimeKey);
    }
}
