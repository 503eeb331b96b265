/*
 * Drives the glue through launches with in-memory settings, a fake update service and a test
 * clock, so no real time passes. The tests prepare the stored marker, run launch or its two
 * halves, and check the marker, the What's New window, the Dock icon or the calls the update
 * service received. The glue is built on the first call of glue(), which lets a test write its
 * settings beforehand.
 */
#include <QDir>
#include <QFile>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "Concurrency/Testing/TestClockScope.h"
#include "DesktopUI/DockIcon.h"
#include "DesktopUI/Qml/ViewEngine.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "TestSupport/TemporaryHome.h"
#include "Vantry/QuilletVantry.h"
#include "Vantry/Vantry/ChangelogDocument.h"
#include "Vantry/Vantry/Tests/FakeUpdateService.h"
#include "Vantry/Vantry/UserDefaultsChangelogStore.h"
#include "Vantry/VantryUI/MenuBarUpdateSection.h"

// The QML modules are linked statically; without these imports their plugins are not registered
// and the window's QML cannot load them.
Q_IMPORT_QML_PLUGIN(DesktopUIPlugin)
Q_IMPORT_QML_PLUGIN(Plinth_CustomViewsPlugin)
Q_IMPORT_QML_PLUGIN(Plinth_MarkdownExtensionsPlugin)
Q_IMPORT_QML_PLUGIN(Vantry_VantryUIPlugin)

namespace {

const QByteArray notes = "# Quillet 1.1\n- Tags in the menu bar\n";

class QuilletVantryTest : public ::testing::Test {
protected:
    ~QuilletVantryTest() override {
        // The glue owns the window, so it goes before the view engine. The Dock icon is state of
        // the whole process and would otherwise carry over into the next test.
        m_glue.reset();
        ViewEngine::reset();
        DockIcon::hide();
    }

    std::optional<QUrl> notesFile(bool exists = true) {
        const QString path = QDir(TestSupport::currentHome().path()).filePath(QStringLiteral("Changelog.md"));
        // Without the file the address is still returned, which gives a configuration whose notes
        // cannot be read.
        if (exists) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(notes);
        }
        return QUrl::fromLocalFile(path);
    }

    QuilletVantry& glue(bool notesExist = true) {
        // The argument counts only on the call that builds the glue; later calls return the same
        // object whatever they pass. The glue also keeps the settings object it was built with, so
        // a test that replaces defaults must reset m_glue first.
        if (!m_glue) {
            m_glue = std::make_unique<QuilletVantry>(QuilletVantry::Environment{
                VantryConfiguration(
                    AppIdentity(QStringLiteral("Quillet"), QStringLiteral("co.ferrowin.Quillet"),
                                QStringLiteral("1.1"), QStringLiteral("110")),
                    DistributionTrack::production, ApplicationPresentationStyle::menuBar,
                    ChangelogConfiguration(notesFile(notesExist), QStringLiteral("1.1"),
                                           QStringLiteral("What's New"), std::nullopt, false)),
                updates, std::make_shared<UserDefaultsChangelogStore>(defaults, QStringLiteral("changelog")),
                defaults, std::nullopt, [this] { return mainWindowVisible; }});
        }
        return *m_glue;
    }

    // The launch task's two calls: the start, then, once the launch is presented, the ready mark.
    void launch(LaunchContext context) {
        auto started = glue().start(context);
        clock->runUntilIdle();
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(started.isFinished());
        glue().controller().markLaunchPresentationReady();
        clock->runUntilIdle();
    }

    // Made with an empty version and title, yet compared with what the glue stores using real
    // ones: the comparison relies on the checksum following the bytes alone.
    QString checksum() const { return ChangelogDocument::fromBytes(notes, QString(), QString()).checksum(); }

    Concurrency::TestClockScope clock;
    std::shared_ptr<Platform::UserDefaults> defaults = Platform::UserDefaults::inMemory();
    std::shared_ptr<FakeUpdateService> updates = std::make_shared<FakeUpdateService>();
    bool mainWindowVisible = false;
    std::unique_ptr<QuilletVantry> m_glue;
};

} // namespace

TEST_F(QuilletVantryTest, AUserStartedLaunchWithUnreadNotesShowsWhatsNewOnceTheLaunchIsReady) {
    // Any stored text that differs from the checksum of the notes stands for unread notes.
    defaults->set(QStringLiteral("checksum of older notes"), QStringLiteral("changelog"));
    // The two halves of launch are written out here so that the state between them can be checked.
    auto started = glue().start(LaunchContext::userInitiated);
    clock->runUntilIdle();
    EXPECT_FALSE(glue().changelogWindowController().isVisible());

    glue().controller().markLaunchPresentationReady();
    clock->runUntilIdle();
    EXPECT_TRUE(glue().changelogWindowController().isVisible());
    EXPECT_TRUE(DockIcon::isVisible());
}

TEST_F(QuilletVantryTest, AHiddenLaunchShowsNothingButTheAboutPagesActionStillDoes) {
    defaults->set(QStringLiteral("checksum of older notes"), QStringLiteral("changelog"));
    launch(LaunchContext::backgroundAutomation);
    EXPECT_FALSE(glue().changelogWindowController().isVisible());

    // The user's own request does not depend on how the application was launched.
    glue().uiConfiguration().actions.showChangelog();
    EXPECT_TRUE(glue().changelogWindowController().isVisible());
}

TEST_F(QuilletVantryTest, TheFirstLaunchStoresTheChecksumAndShowsNothing) {
    launch(LaunchContext::userInitiated);
    // With nothing stored the migration returns early, so this value comes from the controller's
    // own start.
    EXPECT_EQ(defaults->stringForKey(QStringLiteral("changelog")), checksum());
    EXPECT_FALSE(glue().changelogWindowController().isVisible());
}

TEST_F(QuilletVantryTest, OnlyTheOldReleasesMarkerIsReplacedByTheBundledNotes) {
    // The first row is the exact marker. The second lacks its last digit and the third differs
    // only in case, so both stay and the notes count as unread.
    const struct {
        std::optional<QString> stored;
        bool notesExist;
        std::optional<QString> afterStart;
        bool shown;
    } cases[] = {
        {QStringLiteral("b8397b56"), true, checksum(), false},
        {QStringLiteral("b8397b5"), true, QStringLiteral("b8397b5"), true},
        {QStringLiteral("B8397B56"), true, QStringLiteral("B8397B56"), true},
        // Unreadable notes: reported, the marker stays and the start goes on.
        {QStringLiteral("b8397b56"), false, QStringLiteral("b8397b56"), false},
    };
    for (const auto& entry : cases) {
        m_glue.reset();
        defaults = Platform::UserDefaults::inMemory();
        // The rows share one home folder; a file left by an earlier row would make the notes of
        // the last row readable.
        QFile::remove(QDir(TestSupport::currentHome().path()).filePath(QStringLiteral("Changelog.md")));
        defaults->set(*entry.stored, QStringLiteral("changelog"));
        // Builds the glue with this row's choice before launch calls glue() with the default,
        // which would write the file.
        glue(entry.notesExist);
        launch(LaunchContext::userInitiated);
        EXPECT_TRUE(glue().didStart());
        EXPECT_EQ(defaults->stringForKey(QStringLiteral("changelog")), entry.afterStart)
            << entry.stored->toStdString();
        EXPECT_EQ(glue().changelogWindowController().isVisible(), entry.shown) << entry.stored->toStdString();
    }
}

TEST_F(QuilletVantryTest, ASecondStartReturnsAtOnceAndFollowsTheEventsOnce) {
    defaults->set(QStringLiteral("checksum of older notes"), QStringLiteral("changelog"));
    launch(LaunchContext::userInitiated);
    // Closed first, so that a second start which presented the notes again would show up as a
    // visible window.
    glue().changelogWindowController().windowForTesting()->close();
    auto again = glue().start(LaunchContext::userInitiated);
    EXPECT_TRUE(again.isFinished());
    clock->runUntilIdle();
    EXPECT_FALSE(glue().changelogWindowController().isVisible());
}

TEST_F(QuilletVantryTest, ClosingWhatsNewHidesTheDockIconATenthLaterUnlessTheMainWindowIsOpen) {
    defaults->set(QStringLiteral("checksum of older notes"), QStringLiteral("changelog"));
    launch(LaunchContext::userInitiated);
    ASSERT_TRUE(DockIcon::isVisible());

    mainWindowVisible = true;
    glue().changelogWindowController().windowForTesting()->close();
    // The delay has run out and the rule has been applied, but the open main window keeps the
    // icon.
    clock->advance(0.1);
    EXPECT_TRUE(DockIcon::isVisible());

    mainWindowVisible = false;
    glue().changelogWindowController().show();
    glue().changelogWindowController().windowForTesting()->close();
    // Half of the 0.1 s delay: the rule has not run yet. The next 0.05 s completes it.
    clock->advance(0.05);
    EXPECT_TRUE(DockIcon::isVisible());
    clock->advance(0.05);
    EXPECT_FALSE(DockIcon::isVisible());
}

TEST_F(QuilletVantryTest, TheEndOfAnUpdateSessionAppliesTheDockIconRule) {
    launch(LaunchContext::userInitiated);
    // No window calls for the icon here, so only the end of the session can take it away.
    DockIcon::show();
    updates->send(UpdateServiceEvent::sessionFinished());
    clock->runUntilIdle();
    EXPECT_FALSE(DockIcon::isVisible());

    mainWindowVisible = true;
    updates->send(UpdateServiceEvent::sessionFinished());
    clock->runUntilIdle();
    EXPECT_TRUE(DockIcon::isVisible());
}

TEST_F(QuilletVantryTest, TheUpdateSectionsInstallItemAsksForAUserStartedCheck) {
    launch(LaunchContext::userInitiated);
    // Compared with the count before, so checks made during the launch do not matter.
    const int checksBefore = int(updates->calls.count(QStringLiteral("check userInitiated")));
    glue().uiConfiguration().actions.showUpdate();
    EXPECT_EQ(int(updates->calls.count(QStringLiteral("check userInitiated"))), checksBefore + 1);
    EXPECT_EQ(glue().uiConfiguration().appName, QStringLiteral("Quillet"));
}
