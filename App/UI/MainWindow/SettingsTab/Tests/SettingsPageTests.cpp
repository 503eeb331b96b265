/*
 * Works the settings page through its controls and checks both directions: what a click leaves in
 * the defaults or the autostart folder, and what the page shows when those change from outside. A
 * test first prepares the stored state it needs and then calls load(), which builds the model and
 * the view over it. After an outside change it lets the harness settle, or polls, before reading
 * the controls again. Some tests also read the application's shared state, which TearDown resets
 * once the page is gone.
 */
#include <memory>

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "DesktopUI/Testing/QmlHarness.h"
#include "Platform/AppleEvents/FakeAppleEvents.h"
#include "Platform/Files/XdgFolders.h"
#include "Platform/HotKeys/FakeHotKeyGrabber.h"
#include "Platform/HotKeys/HotKeyRegistry.h"
#include "Platform/LoginItems/AutostartLoginItems.h"
#include "Platform/UnifiedLog/LogCapture.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "State/AppState.h"
#include "State/Testing/SharedInstancesTesting.h"
#include "TestSupport/ShortcutsTestEnvironment.h"
#include "UI/MainWindow/SettingsTab/SettingsPageModel.h"
#include "UI/MainWindow/SettingsTab/StaticMigrationStatusSource.h"

Q_IMPORT_QML_PLUGIN(DesktopUIPlugin)
Q_IMPORT_QML_PLUGIN(Plinth_CustomViewsPlugin)
Q_IMPORT_QML_PLUGIN(Plinth_MarkdownExtensionsPlugin)
Q_IMPORT_QML_PLUGIN(Platform_HotKeys_RecorderPlugin)
Q_IMPORT_QML_PLUGIN(UI_MainWindow_SettingsTabPlugin)

namespace {

const QString autostartEntry = QStringLiteral("/autostart/co.ferrowin.Quillet.desktop");

// The page over the standard defaults of the test's own config folder, the real autostart entry there, a
// registry on a fake window system and a migration that never started.
class SettingsPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture keeps its own pointer to the fake, so a test can still choose the consent
        // answer after this.
        Platform::AppleEvents::setShared(m_appleEvents);
        m_defaults = Platform::UserDefaults::standard();
    }

    void TearDown() override {
        // The view goes before the model it points to, and both go before the shared instances are
        // reset.
        m_harness.reset();
        m_model.reset();
        resetSharedInstancesForTesting();
        Platform::AppleEvents::setShared(nullptr);
    }

    // Called by each test and not by SetUp, so that stored values, blocking files or a log capture
    // can be in place before the page first reads anything.
    QQuickItem* load() {
        auto loginItems = std::make_shared<Platform::AutostartLoginItems>();
        // Read before the dependencies are put together, because loginItems is moved into them
        // ahead of the path and would be null by then.
        const QString entryPath = loginItems->entryPath();
        m_model = std::make_unique<SettingsPageModel>(SettingsPageModel::Dependencies{
            m_defaults,
            std::make_shared<Platform::HotKeyRegistry>(m_defaults,
                                                       std::make_unique<Platform::FakeHotKeyGrabber>()),
            std::move(loginItems), entryPath, std::make_shared<StaticMigrationStatusSource>(),
            QLocale(QLocale::English, QLocale::UnitedStates),
            [] { return QDateTime::currentDateTimeUtc(); }});
        m_harness = std::make_unique<QmlHarness>(QSize(640, 1600));
        QQuickItem* page =
            m_harness->load(QStringLiteral("UI.MainWindow.SettingsTab"), QStringLiteral("SettingsPage"),
                            {{QStringLiteral("model"), QVariant::fromValue<QObject*>(m_model.get())}});
        // Not fatal, since a fatal assertion cannot be used in a function that returns a value.
        // The caller gets null in that case.
        EXPECT_NE(page, nullptr) << m_harness->errors().toStdString();
        return page;
    }

    // A missing item is recorded as a failure under its name and returned as null. checked() reads
    // straight through the result, so it needs a name that exists.
    QQuickItem* item(const char* objectName) const {
        QQuickItem* found = m_harness->find(QString::fromLatin1(objectName));
        EXPECT_NE(found, nullptr) << objectName;
        return found;
    }
    bool checked(const char* objectName) const { return item(objectName)->property("checked").toBool(); }
    void click(const char* objectName) { m_harness->click(item(objectName)); }

    std::shared_ptr<Platform::FakeAppleEvents> m_appleEvents = std::make_shared<Platform::FakeAppleEvents>();
    std::shared_ptr<Platform::UserDefaults> m_defaults;
    std::unique_ptr<SettingsPageModel> m_model;
    std::unique_ptr<QmlHarness> m_harness;
};

} // namespace

TEST_F(SettingsPageTest, EmptyDefaultsShowTheDesignedDefaults) {
    // Starts capturing before the page is loaded, so that messages written during loading are
    // caught as well.
    Platform::UnifiedLog::LogCapture log;
    QQuickItem* page = load();
    EXPECT_EQ(page->property("model").value<QObject*>(), m_model.get());
    EXPECT_TRUE(log.messages("TaggerActionMigration").isEmpty())
        << "a page given its model makes no live one";
    // Nothing is stored yet, so these are the values the page falls back on for absent keys.
    EXPECT_TRUE(checked("showHintsSwitch"));
    EXPECT_TRUE(checked("showEmptyAppSectionSwitch"));
    EXPECT_TRUE(checked("showEmptyGeneralSectionSwitch"));
    EXPECT_TRUE(checked("showMainWindowSwitch"));
    EXPECT_FALSE(checked("useAppleScriptSwitch"));
    EXPECT_FALSE(checked("launchAtLoginSwitch"));
    EXPECT_TRUE(checked("runLinkFormat_id"));
    EXPECT_FALSE(checked("runLinkFormat_title"));
    EXPECT_EQ(item("runLinkFormat_id")->property("text").toString(), QStringLiteral("by ID"));
    EXPECT_EQ(item("runLinkFormat_title")->property("text").toString(), QStringLiteral("by title"));
    EXPECT_EQ(item("hotKeyField")->property("text").toString(), QStringLiteral("Record Shortcut"))
        << "the menu hot key has no default";
    EXPECT_TRUE(m_defaults->objectForKey(QStringLiteral("showHints")) == std::nullopt)
        << "showing writes nothing";

    const QStringList sections{QStringLiteral("Menu"), QStringLiteral("Startup"), QStringLiteral("Panel"),
                               QStringLiteral("Workflow Execution"), QStringLiteral("Migrations")};
    const char* sectionNames[] = {"menuSection", "startupSection", "panelSection", "workflowExecutionSection",
                                  "migrationsSection"};
    // Starts below zero so that a first section at the very top still passes; from there each one
    // must lie strictly lower. Scene coordinates make the positions comparable however the
    // sections are nested.
    qreal previousTop = -1;
    for (int i = 0; i < sections.size(); ++i) {
        QQuickItem* section = item(sectionNames[i]);
        EXPECT_EQ(section->property("title").toString(), sections[i]);
        const qreal top = section->mapToScene(QPointF()).y();
        EXPECT_GT(top, previousTop) << "sections in the designed order";
        previousTop = top;
    }
}

TEST_F(SettingsPageTest, SwitchesWriteTheirKeysAndShowChangesMadeElsewhereAtOnce) {
    load();
    const struct {
        const char* switchName;
        const char* key;
    } switches[] = {
        {"showHintsSwitch", "showHints"},
        {"showEmptyAppSectionSwitch", "showEmptyAppSectionInMenu"},
        {"showEmptyGeneralSectionSwitch", "showEmptyGeneralSectionInMenu"},
        {"showMainWindowSwitch", "showWindowOnAppLaunch"},
    };
    for (const auto& row : switches) {
        const QString key = QString::fromLatin1(row.key);
        // The switches start on because their keys are absent, so the first click has to write
        // false.
        click(row.switchName);
        EXPECT_EQ(m_defaults->objectForKey(key), QVariant(false)) << row.key;
        EXPECT_FALSE(checked(row.switchName)) << row.key;

        // Another window, or the settings file reread after another process of ours wrote it.
        m_defaults->set(QStringLiteral("YES"), key);
        m_harness->settle();
        EXPECT_TRUE(checked(row.switchName)) << row.key << ": stored text read by the defaults' rules";
        // Leaves the key absent again, as it was before this row.
        m_defaults->removeObjectForKey(key);
    }
}

TEST_F(SettingsPageTest, TheSettingsFileWrittenByAnotherProcessShowsOnceReread) {
    // The test needs defaults backed by a file, since the second instance is opened on the same
    // path.
    ASSERT_FALSE(m_defaults->filePath().isEmpty());
    load();
    // A separate instance on the same file plays the other process. What it writes reaches the
    // file but not the values m_defaults already holds, until those are read again.
    Platform::UserDefaults otherProcess(m_defaults->filePath());
    otherProcess.set(false, QStringLiteral("showWindowOnAppLaunch"));
    otherProcess.set(QStringLiteral("title"), QStringLiteral("runWorkflowLinkFormat"));

    // What the application's watcher of the file does when the file changes.
    m_defaults->reloadFile();
    m_harness->settle();
    EXPECT_FALSE(checked("showMainWindowSwitch"));
    EXPECT_TRUE(checked("runLinkFormat_title"));
}

TEST_F(SettingsPageTest, TheRunLinkFormatReadsAndStoresItsRawText) {
    m_defaults->set(QStringLiteral("title"), QStringLiteral("runWorkflowLinkFormat"));
    load();
    EXPECT_TRUE(checked("runLinkFormat_title"));
    EXPECT_FALSE(checked("runLinkFormat_id"));

    // Choosing one format must store its raw text and also release the other button.
    click("runLinkFormat_id");
    EXPECT_EQ(m_defaults->stringForKey(QStringLiteral("runWorkflowLinkFormat")), QStringLiteral("id"));
    EXPECT_TRUE(checked("runLinkFormat_id"));
    EXPECT_FALSE(checked("runLinkFormat_title"));

    // Written past the model, so the unknown text really is stored; only reading it falls back to
    // the ID format.
    m_defaults->set(QStringLiteral("by-smoke-signal"), QStringLiteral("runWorkflowLinkFormat"));
    m_harness->settle();
    EXPECT_TRUE(checked("runLinkFormat_id")) << "a text naming no format reads as the default";
    // The setter turns away an unknown format and leaves the stored text alone. It does not
    // replace it with the default either, as the old text still being there shows.
    m_model->setRunWorkflowLinkFormat(QStringLiteral("nonsense"));
    EXPECT_EQ(m_defaults->stringForKey(QStringLiteral("runWorkflowLinkFormat")),
              QStringLiteral("by-smoke-signal"))
        << "nonsense is not stored";
}

// Linux has no Apple Events: the runner cannot be switched on, and the switch says why.
TEST_F(SettingsPageTest, TheAppleScriptRunnerCannotBeSwitchedOnAndSaysWhy) {
    load();
    EXPECT_FALSE(checked("useAppleScriptSwitch"));
    // Off and unavailable together disable the switch. A stored "on" keeps it enabled, as the next
    // test shows.
    EXPECT_FALSE(item("useAppleScriptSwitch")->isEnabled());
    const QString why = item("appleScriptUnavailable")->property("text").toString();
    EXPECT_TRUE(why.contains(QStringLiteral("cannot be switched on"))) << why.toStdString();
    EXPECT_TRUE(why.contains(m_model->systemName())) << why.toStdString();
    // The explanation is a separate item on the page, so the switch has to carry the same text as
    // its accessible description for a screen reader to give the reason along with it.
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(item("useAppleScriptSwitch"));
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->text(QAccessible::Description), why) << "a screen reader says why too";
    EXPECT_EQ(item("appleScriptExplanation")->property("markdown").toString(),
              QStringLiteral(
                  "Quillet runs workflows with the Shortcuts command-line tool set up on this computer."));

    // Tries both ways in, the disabled switch and the model's setter behind it.
    click("useAppleScriptSwitch");
    m_model->setUseAppleScriptWorkflowRunner(true);
    m_harness->settle();
    EXPECT_FALSE(checked("useAppleScriptSwitch"));
    // Compared with no value rather than false, to tell an ignored request from one that was
    // written as off.
    EXPECT_EQ(m_defaults->objectForKey(QStringLiteral("useAppleScriptWorkflowRunner")), std::nullopt)
        << "nothing is stored";
}

// An "on" stored by an earlier version is shown, its missing consent counts, and it can be switched off.
TEST_F(SettingsPageTest, AStoredAppleScriptOnIsShownAndCanBeSwitchedOff) {
    TestSupport::ShortcutsTestEnvironment env;
    ASSERT_TRUE(QDir().mkpath(env.shortcutsFolder()));
    // With the folder and its bookmark in place, the runner's consent is the only permission still
    // missing. The final check, that all are granted, depends on this.
    env.storeFolderBookmark();
    m_appleEvents->setFixedConsentResult(Platform::AppleEvents::errAEEventNotPermitted);
    // Taken again because the instance from SetUp dates from before env was built.
    m_defaults = Platform::UserDefaults::standard();
    m_defaults->set(true, QStringLiteral("useAppleScriptWorkflowRunner"));
    permissionsSummaryForTesting();
    ShortcutsFolderAccess::shared();
    load();
    // Queued work runs only when the test's clock is driven, so it has to be run dry before the
    // shared permission state is read, both here and after the click.
    env.clock().runUntilIdle();
    EXPECT_TRUE(checked("useAppleScriptSwitch"));
    EXPECT_TRUE(item("useAppleScriptSwitch")->isEnabled());
    EXPECT_TRUE(
        item("appleScriptUnavailable")->property("text").toString().contains(QStringLiteral("fails")));
    EXPECT_FALSE(AppState::shared().allPermissionsGranted()) << "the AppleScript runner lacks its consent";

    click("useAppleScriptSwitch");
    env.clock().runUntilIdle();
    EXPECT_FALSE(m_defaults->boolForKey(QStringLiteral("useAppleScriptWorkflowRunner")));
    EXPECT_FALSE(checked("useAppleScriptSwitch"));
    // The switch was enabled only because it was on. Switching it off is therefore a one-way step.
    EXPECT_FALSE(item("useAppleScriptSwitch")->isEnabled()) << "and it cannot be switched on again";
    EXPECT_TRUE(item("appleScriptUnavailable")
                    ->property("text")
                    .toString()
                    .contains(QStringLiteral("cannot be switched on")));
    // The fake still refuses consent; it no longer counts because the runner that needs it is off.
    EXPECT_TRUE(AppState::shared().allPermissionsGranted());
}

TEST_F(SettingsPageTest, TheLaunchAtLoginSwitchCreatesAndRemovesTheAutostartEntry) {
    // The expected path is put together here from the config folder and not asked of the login
    // items, so it checks where the entry lands as well.
    const QString entry = Platform::Files::configHome() + autostartEntry;
    load();
    ASSERT_FALSE(QFile::exists(entry));

    click("launchAtLoginSwitch");
    EXPECT_TRUE(QFile::exists(entry));
    EXPECT_TRUE(checked("launchAtLoginSwitch"));
    QFile written(entry);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The entry has to start the application with this argument, so the file's content matters and
    // not just its presence.
    EXPECT_TRUE(written.readAll().contains("--hidden"));
    // The entry on disk is the only record of this choice, so there is no stored flag that could
    // disagree with it.
    EXPECT_FALSE(m_defaults->objectForKey(QStringLiteral("launchAtLogin")).has_value())
        << "no setting of its own";

    click("launchAtLoginSwitch");
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_FALSE(checked("launchAtLoginSwitch"));

    // Added and removed elsewhere: another window of ours, or the desktop's own settings.
    ASSERT_FALSE(Platform::AutostartLoginItems().setEnabled(true).has_value());
    // A change from outside reaches the page with some delay, so it is polled for up to five
    // seconds, while the page's own clicks above are checked at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return checked("launchAtLoginSwitch"); }, 5000));
    ASSERT_TRUE(QFile::remove(entry));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !checked("launchAtLoginSwitch"); }, 5000));
}

TEST_F(SettingsPageTest, AFailedRegistrationSaysWhyAndTheSwitchGoesBack) {
    const QString autostart = Platform::Files::configHome() + QStringLiteral("/autostart");
    // A file where the folder should be: the entry cannot be written.
    ASSERT_TRUE(QDir().mkpath(Platform::Files::configHome()));
    // Opening for writing creates the empty file, but not the folder above it, which is why that
    // is made first.
    QFile blocker(autostart);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Loaded only now, so the page meets the blocked folder from the start.
    load();

    click("launchAtLoginSwitch");
    // The entry could not be written, so the switch must show off again and not the state the
    // click asked for.
    EXPECT_FALSE(checked("launchAtLoginSwitch"));
    EXPECT_TRUE(item("launchAtLoginError")->isVisible());
    // Only the opening words are compared, because the reason after the colon depends on the error
    // that came back.
    EXPECT_TRUE(item("launchAtLoginError")
                    ->property("text")
                    .toString()
                    .startsWith(QStringLiteral("Starting at login could not be turned on: ")));
}
