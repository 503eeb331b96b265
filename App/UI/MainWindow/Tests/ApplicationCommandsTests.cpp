/*
 * Checks the menus that ApplicationCommands builds and what their commands do when triggered by
 * menu and item index. A built menu is a snapshot of the state at that moment, so the tests build
 * again after a change and compare the lines as text. The fixture supplies the live actions with
 * callbacks that note their names in m_shown, a recording URL opener in place of the browser, and
 * an environment whose clock drives the asynchronous commands.
 */
#include <memory>

#include <QUrlQuery>

#include <gtest/gtest.h>

#include "Concurrency/Sleep.h"
#include "Concurrency/Testing/TestClockScope.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "Platform/Workspace/RecordingURLOpener.h"
#include "Plinth/AppDetails/AppDetails.h"
#include "Plinth/Opening/Opening.h"
#include "State/Testing/GrantedLibrary.h"
#include "State/Testing/SharedInstancesTesting.h"
#include "TestSupport/ShortcutsTestEnvironment.h"
#include "UI/MainWindow/ApplicationCommands.h"
#include "UI/MenuBar/MenuBarMenu.h"
#include "UI/MenuBar/Testing/MenuModelLines.h"

namespace {

// The forum address already has a query, which makes the ref join with & instead of ?.
const ApplicationCommands::Addresses addresses{QStringLiteral("https://quillet.example/"),
                                               QStringLiteral("https://quillet.example/docs"),
                                               QStringLiteral("https://forum.example/c/quillet?sort=new")};

// The menu's lines: "---" for a separator, the title otherwise, "(disabled)" and "(busy)" after it.
QStringList lines(const ApplicationCommands::Menu& menu) {
    // Disabled is written before busy, so an item that is both reads "Title (disabled) (busy)".
    QStringList result;
    for (const auto& item : menu.items) {
        if (item.separator) {
            result << QStringLiteral("---");
            continue;
        }
        result << item.title + (item.enabled ? QString() : QStringLiteral(" (disabled)")) +
                      (item.busy ? QStringLiteral(" (busy)") : QString());
    }
    return result;
}

// Positions are the ones trigger takes, separators included. The first match wins, and -1 means
// that the menu has no such title.
int indexOf(const ApplicationCommands::Menu& menu, const QString& title) {
    for (int index = 0; index < menu.items.size(); ++index) {
        if (menu.items[index].title == title) {
            return index;
        }
    }
    return -1;
}

class ApplicationCommandsTest : public ::testing::Test {
protected:
    ApplicationCommandsTest() { Platform::URLOpener::setShared(m_opener); }
    ~ApplicationCommandsTest() override {
        // The shared instances go while the recording opener is still in place. m_env is a member
        // and so outlives this body.
        resetSharedInstancesForTesting();
        Platform::URLOpener::setShared(nullptr);
    }

    // Starts from the live actions, then replaces the contact action with one that takes two
    // seconds of clock time, long enough to look at the menu while it runs. The callbacks hold
    // this, so the commands must not outlive the fixture.
    ApplicationCommands::Actions actions() {
        auto result = ApplicationCommands::liveActions([this] { m_shown << QStringLiteral("about"); },
                                                       [this] { m_shown << QStringLiteral("settings"); },
                                                       [this] { m_shown << QStringLiteral("window"); });
        result.contactAuthor = [this]() -> Concurrency::Task<void> {
            m_shown << QStringLiteral("report");
            co_await Concurrency::sleep(2);
        };
        return result;
    }

    TestSupport::ShortcutsTestEnvironment m_env;
    std::shared_ptr<Platform::RecordingURLOpener> m_opener = std::make_shared<Platform::RecordingURLOpener>();
    QStringList m_shown;
};

} // namespace

TEST_F(ApplicationCommandsTest, TheMenusAndTheirCommandsWithoutAccess) {
    ApplicationCommands commands(addresses, actions());
    const auto menus = commands.build();
    ASSERT_EQ(menus.size(), 3);
    const QString appName = AppDetails::appName();
    EXPECT_EQ(menus[0].title, appName);
    EXPECT_EQ(lines(menus[0]),
              (QStringList{QStringLiteral("About %1").arg(appName), QStringLiteral("---"),
                           // The live command asks the release-notes and update service for a check.
                           QStringLiteral("Check for Updates …"), QStringLiteral("---"),
                           QStringLiteral("Settings…"), QStringLiteral("---"),
                           QStringLiteral("Quit %1").arg(appName)}));
    // Separators take an index too: About is 0, the check for updates 2 and Settings 4.
    EXPECT_EQ(menus[0].items[4].shortcut, QStringLiteral("Ctrl+,"));
    EXPECT_EQ(lines(menus[1]), QStringList{QStringLiteral("Show main window")});
    EXPECT_EQ(lines(menus[2]),
              (QStringList{QStringLiteral("---"), QStringLiteral("Visit website"),
                           QStringLiteral("Read documentation"), QStringLiteral("Visit the forum"),
                           // No add-ons for launchers that exist only on another system.
                           QStringLiteral("---"), QStringLiteral("Contact the author")}));

    int settingsItems = 0;
    for (const auto& menu : menus) {
        for (const auto& item : menu.items) {
            settingsItems += item.title.contains(QStringLiteral("Settings")) ? 1 : 0;
        }
    }
    EXPECT_EQ(settingsItems, 1);

    commands.trigger(0, 0);
    commands.trigger(0, 2); // disabled: nothing
    commands.trigger(0, 4);
    commands.trigger(1, 0);
    // Neither menu 7 nor item 99 exists. trigger has to ignore both, so m_shown gains nothing from
    // them.
    commands.trigger(7, 0);
    commands.trigger(0, 99);
    EXPECT_EQ(m_shown,
              (QStringList{QStringLiteral("about"), QStringLiteral("settings"), QStringLiteral("window")}));
}

TEST_F(ApplicationCommandsTest, EveryLinkCarriesTheBundleIdentifierAsRef) {
    ApplicationCommands commands(addresses, actions());
    const auto help = commands.build()[2];
    for (const QString& title : {QStringLiteral("Visit website"), QStringLiteral("Read documentation"),
                                 QStringLiteral("Visit the forum")}) {
        // The position is looked up by title because the menu opens with a separator, which puts
        // the first link at 1.
        commands.trigger(2, indexOf(help, title));
    }
    QStringList opened;
    for (const QUrl& url : m_opener->openedURLs()) {
        opened << url.toString(QUrl::FullyEncoded);
    }
    EXPECT_EQ(
        opened,
        (QStringList{QStringLiteral("https://quillet.example/?ref=co.ferrowin.Quillet"),
                     QStringLiteral("https://quillet.example/docs?ref=co.ferrowin.Quillet"),
                     QStringLiteral("https://forum.example/c/quillet?sort=new&ref=co.ferrowin.Quillet")}));
}

TEST_F(ApplicationCommandsTest, AnEmptyAddressHidesItsItems) {
    // An empty address takes its own line away. With one link left, a separator stands on either
    // side of it; with none, the links go together with one separator, so no two separators meet.
    const struct {
        ApplicationCommands::Addresses addresses;
        QStringList help;
    } cases[] = {
        {{QString(), addresses.documentation, QString()},
         {QStringLiteral("---"), QStringLiteral("Read documentation"), QStringLiteral("---"),
          QStringLiteral("Contact the author")}},
        {{addresses.website, QString(), QString()},
         {QStringLiteral("---"), QStringLiteral("Visit website"), QStringLiteral("---"),
          QStringLiteral("Contact the author")}},
        {{}, {QStringLiteral("---"), QStringLiteral("Contact the author")}},
    };
    for (const auto& c : cases) {
        ApplicationCommands commands(c.addresses, actions());
        EXPECT_EQ(lines(commands.build()[2]), c.help);
    }
}

TEST_F(ApplicationCommandsTest, RemovingTheAccessBringsBackTheSetupCommandAndLeavesTheHelpMenu) {
    TestSupport::ShortcutsLibraryBuilder library;
    library.addRow({1, QStringLiteral("Resize Images"), QStringLiteral("WF-1"), 0, std::nullopt});
    // Access is granted before the commands are built, so the first build already has the remove
    // item.
    ASSERT_TRUE(publishGrantedLibrary(m_env, library));
    ApplicationCommands commands(addresses, actions());
    const QString remove = QStringLiteral("Remove %1 access permission").arg(AppDetails::appName());
    const auto help = commands.build()[2];
    // The remove item takes the first place, in front of the separator that otherwise leads the
    // menu.
    ASSERT_EQ(indexOf(help, remove), 0);
    EXPECT_TRUE(help.items[1].separator);

    commands.trigger(2, 0);
    // The clock is run until idle before the state is read, so that work the command has started
    // is done by then.
    m_env.clock().runUntilIdle();
    EXPECT_FALSE(ShortcutsFolderAccess::shared().isGranted());
    // value_or makes a missing bookmark and an empty one equal: either way no access is left in
    // the defaults.
    EXPECT_EQ(Platform::UserDefaults::standard()
                  ->stringForKey(QStringLiteral("folderBookmark"))
                  .value_or(QString()),
              QString());
    EXPECT_EQ(indexOf(commands.build()[2], remove), -1);
    // The tray menu reads the same shared access state, so its first line has to offer the setup
    // again.
    const auto trayMenu = MenuBarMenu::liveProvider({})();
    EXPECT_EQ(MenuBarTesting::menuLines(trayMenu).value(0),
              QStringLiteral("Finish %1 setup…").arg(AppDetails::appName()));
}

TEST_F(ApplicationCommandsTest, ContactTheAuthorIsBusyAndDisabledWhileTheReportIsMade) {
    ApplicationCommands commands(addresses, actions());
    // The position stays valid through the report, since the item changes its state and not its
    // place.
    const int contact = indexOf(commands.build()[2], QStringLiteral("Contact the author"));
    commands.trigger(2, contact);
    EXPECT_EQ(lines(commands.build()[2]).last(), QStringLiteral("Contact the author (disabled) (busy)"));
    // The item is disabled now, so this trigger must not start a second report. The action notes
    // "report" once per start, which makes a second one visible in m_shown.
    commands.trigger(2, contact);
    EXPECT_EQ(m_shown, QStringList{QStringLiteral("report")}) << "one report at a time";

    // Two seconds is what the replaced contact action sleeps. Once it ends, the next build gives
    // the item without either mark.
    m_env.clock().advance(2);
    EXPECT_EQ(lines(commands.build()[2]).last(), QStringLiteral("Contact the author"));
}
