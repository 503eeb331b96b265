/*
 * Runs the real changelog window over a real controller, with an in-memory store, a fake update
 * service and a test clock around them. The fixture builds the controller and the window
 * controller on first use, so a test can set the notes, the locale or the screen area before they
 * matter. The usual path is loadNotes(), then show(), then input or property checks on the
 * window's items. What reached the store, the defaults or the URL opener tells the outcome.
 */
#include <functional>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "Concurrency/Testing/TestClockScope.h"
#include "DesktopUI/Qml/ViewEngine.h"
#include "DesktopUI/Qml/WindowFrameSaver.h"
#include "DesktopUI/Testing/QmlHarness.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "Platform/Workspace/RecordingURLOpener.h"
#include "Platform/Workspace/URLOpener.h"
#include "Plinth/MarkdownExtensions/Testing/OutsideImages.h"
#include "TestSupport/TemporaryHome.h"
#include "Vantry/Vantry/Tests/ChangelogStoreFakes.h"
#include "Vantry/Vantry/Tests/FakeUpdateService.h"
#include "Vantry/Vantry/VantryController.h"
#include "Vantry/VantryUI/ChangelogWindowPlacement.h"
#include "Vantry/VantryUI/VantryChangelogWindowController.h"
#include "Vantry/VantryUI/VantryUIStrings.h"

namespace {

// Holds one case for each rule of rendering: a heading, a comment that must vanish, a web link
// that stays, a file link that loses its target, and raw HTML that must appear as text.
const QByteArray notes = "# Quillet 1.1\n<!-- checked by the release script -->\n"
                         "- Tags in the menu bar, see [the guide](https://example.com/guide)\n"
                         "- [A local page](file:///etc/passwd) and <b>raw</b> markup\n";

class ChangelogWindowTest : public ::testing::Test {
protected:
    ChangelogWindowTest() {
        // Window frames are kept in the defaults; an in-memory set keeps them from leaking between
        // tests or into the user's settings.
        Platform::UserDefaults::setStandardForTesting(Platform::UserDefaults::inMemory());
        VantryUIStrings::setModuleForTesting(QStringLiteral(QUILLET_VANTRY_UI_BUNDLE));
        // Differs from the checksum of the test notes, so marking them as read shows up as a
        // change of this value.
        store->checksum = QStringLiteral("checksum of older notes");
    }
    ~ChangelogWindowTest() override {
        // The window controller holds a plain pointer to the Vantry controller, so it goes first.
        // Both go before the shared QML engine and the overrides they used are reset, which would
        // be too late if left to member destruction.
        m_windows.reset();
        m_vantry.reset();
        ViewEngine::reset();
        VantryUIStrings::resetModuleForTesting();
        Platform::UserDefaults::resetStandardForTesting();
    }

    // The file's destructor flushes and closes it on return, before the controller gets to read
    // it. Setting notesText after this call has no effect on the file.
    QUrl notesFile() {
        const QString path = QDir(TestSupport::currentHome().path()).filePath(QStringLiteral("Changelog.md"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(notesText);
        return QUrl::fromLocalFile(path);
    }

    // Built at the first call, which also writes the notes file. The store and the update service
    // are shared with the fixture, so a test can change their behaviour later, such as making a
    // save fail.
    VantryController& vantry() {
        if (!m_vantry) {
            m_vantry = std::make_unique<VantryController>(
                VantryConfiguration(
                    AppIdentity(QStringLiteral("Quillet"), QStringLiteral("co.ferrowin.Quillet"),
                                QStringLiteral("1.1"), QStringLiteral("110")),
                    DistributionTrack::production, ApplicationPresentationStyle::menuBar,
                    ChangelogConfiguration(notesFile(), QStringLiteral("1.1"), QStringLiteral("What's New"),
                                           QUrl(QStringLiteral("https://example.com/releases")), false)),
                VantryState::initial(), updates, store, nullptr, AccessDiagnostics::disabled(),
                VantryTimeSource::live());
        }
        return *m_vantry;
    }

    // An ASSERT in here ends only this helper and not the calling test, though the test still
    // counts as failed.
    void loadNotes() {
        auto started = vantry().start(LaunchContext::userInitiated);
        clock->runUntilIdle();
        ASSERT_TRUE(started.isFinished());
        ASSERT_TRUE(vantry().changelogDocument().has_value());
    }

    VantryChangelogWindowController& windows() {
        if (!m_windows) {
            m_windows = std::make_unique<VantryChangelogWindowController>(
                &vantry(), std::nullopt, [this] { ++willShow; }, [this] { ++didClose; });
            // A fixed area makes placement independent of the machine's screen. A test may replace
            // it before its first show().
            m_windows->setVisibleScreenFrame([] { return std::optional<QRect>(QRect(0, 0, 1440, 875)); });
        }
        return *m_windows;
    }

    // Needs a window that show() has already opened. It searches the QObject tree, which need not
    // hold items made by view delegates; an unknown name gives null.
    QQuickItem* item(const QString& name) const {
        return m_windows->windowForTesting()->rootObject()->findChild<QQuickItem*>(name);
    }

    // The rich text of every Markdown block the window shows.
    QString shownNotes() const {
        QString shown;
        // A std::function, because a lambda held in auto cannot call itself by name.
        const std::function<void(QQuickItem*)> collect = [&](QQuickItem* parent) {
            if (parent->objectName().startsWith(QStringLiteral("markdown."))) {
                shown += parent->property("markup").toString();
            }
            // The visual children include delegate items that findChild() can miss. A parent's
            // text is added before its children's.
            for (QQuickItem* child : parent->childItems()) {
                collect(child);
            }
        };
        collect(item(QStringLiteral("notes")));
        return shown;
    }

    // The notes file's text, until the controller reads it.
    QByteArray notesText = notes;
    // Declared ahead of both controllers, so the clock exists before them and outlasts them.
    Concurrency::TestClockScope clock;
    std::shared_ptr<InMemoryChangelogStore> store = std::make_shared<InMemoryChangelogStore>();
    std::shared_ptr<FakeUpdateService> updates = std::make_shared<FakeUpdateService>();
    // The two counters are bumped by the callbacks that windows() passes on, before a show and
    // after a close.
    int willShow = 0;
    int didClose = 0;
    std::unique_ptr<VantryController> m_vantry;
    std::unique_ptr<VantryChangelogWindowController> m_windows;
};

} // namespace

TEST(ChangelogWindowPlacement, TheWindowStandsTwoHundredInAndOneHundredDown) {
    // With y pointing up, the area's top is 25 + 875 = 900; 100 down and 628 for the frame's
    // height leave 172 as the bottom edge.
    EXPECT_EQ(ChangelogWindowPlacement::designFrameOrigin(QRectF(0, 25, 1440, 875), QSizeF(650, 628)),
              QPointF(200, 172));
    // The same screen with the y axis pointing down: the area begins at the top, the frame 100 below it.
    EXPECT_EQ(ChangelogWindowPlacement::frameTopLeft(QRect(0, 0, 1440, 875)), QPoint(200, 100));
    // A second screen shows that the insets count from the area's own corner: 1440 + 200 = 1640
    // and 32 + 100 = 132.
    EXPECT_EQ(ChangelogWindowPlacement::frameTopLeft(QRect(1440, 32, 1920, 1048)), QPoint(1640, 132));
}

TEST_F(ChangelogWindowTest, ShowBeforeTheNotesAreLoadedOpensNothing) {
    windows().show();
    // Without a document there is no window at all, not even a hidden one, and the host is not
    // told of a show.
    EXPECT_EQ(windows().windowForTesting(), nullptr);
    EXPECT_EQ(willShow, 0);
    EXPECT_FALSE(windows().isVisible());

    loadNotes();
    windows().show();
    EXPECT_TRUE(windows().isVisible());
    // The refused call was not saved up: only the second show() counts.
    EXPECT_EQ(willShow, 1);
}

TEST_F(ChangelogWindowTest, ShowingTwiceOrAfterACloseKeepsTheOneWindow) {
    loadNotes();
    windows().show();
    QQuickView* first = windows().windowForTesting();
    ChangelogWindowPresentation* presentation = windows().presentationForTesting();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->objectName(), QStringLiteral("changelog"));
    // The configured title: a window list tells it from the main window, titled with the app's name.
    EXPECT_EQ(first->title(), QStringLiteral("What's New"));
    // The size is that of the content, while the position below is that of the frame, so a title
    // bar's height does not disturb the expected corner.
    EXPECT_EQ(first->size(), QSize(650, 600));
    EXPECT_EQ(first->framePosition(), QPoint(200, 100));

    windows().show();
    EXPECT_EQ(windows().windowForTesting(), first);
    // The callback runs at each successful show, even when the window is already open.
    EXPECT_EQ(willShow, 2);

    first->close();
    EXPECT_FALSE(windows().isVisible());
    EXPECT_EQ(didClose, 1);
    windows().show();
    // Closing only hides the window; the same view and the same presentation come back.
    EXPECT_EQ(windows().windowForTesting(), first);
    EXPECT_EQ(windows().presentationForTesting(), presentation);
    EXPECT_TRUE(windows().isVisible());
}

TEST_F(ChangelogWindowTest, TheWindowShowsTheNotesWithTheHeaderAndFooter) {
    loadNotes();
    windows().show();
    EXPECT_EQ(item(QStringLiteral("heading"))->property("text").toString(),
              QStringLiteral("What's New in Quillet"));
    EXPECT_EQ(item(QStringLiteral("version"))->property("text").toString(), QStringLiteral("Version 1.1"));
    // The icon is hidden here, yet its column keeps its width, so the text beside it does not
    // shift.
    EXPECT_FALSE(item(QStringLiteral("appIcon"))->isVisible());
    EXPECT_EQ(item(QStringLiteral("appIconColumn"))->width(), 120);
    EXPECT_TRUE(item(QStringLiteral("moreReleaseNotes"))
                    ->property("text")
                    .toString()
                    .contains(QStringLiteral("More release notes \u2026")));
    EXPECT_FALSE(item(QStringLiteral("failure"))->isVisible());
    QQuickItem* button = item(QStringLiteral("markAsRead"));
    EXPECT_EQ(button->property("text").toString(), QStringLiteral("Mark as read"));
    EXPECT_TRUE(button->isEnabled());

    // Comments are gone, raw HTML shows as text, and only the https link is a link.
    const QString shown = shownNotes();
    EXPECT_FALSE(shown.contains(QStringLiteral("checked by the release script"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("href=\"https://example.com/guide\"")));
    // The local link loses its target but keeps its words as plain text.
    EXPECT_FALSE(shown.contains(QStringLiteral("file:")));
    EXPECT_TRUE(shown.contains(QStringLiteral("A local page")));
    EXPECT_TRUE(shown.contains(QStringLiteral("&lt;b&gt;raw&lt;/b&gt;")));
    // The notes can be selected and copied; the footer carries the link, so no button sits under them.
    EXPECT_TRUE(item(QStringLiteral("changelog.notes"))->property("selectable").toBool());
    EXPECT_FALSE(item(QStringLiteral("changelog.fullReleaseNotes"))->isVisible());
}

TEST_F(ChangelogWindowTest, ImagesOfTheNotesFromOutsideTheBundleAreNeverReadAndShowAsTheirText) {
    const OutsideImages outside;
    ASSERT_TRUE(outside.error().isEmpty()) << outside.error().toStdString();
    // Has to come before loadNotes(), which writes this text to the file as it builds the
    // controller.
    notesText = outside.markdown().toUtf8();
    loadNotes();
    windows().show();
    const QString shown = shownNotes();
    // The list of faults is empty when the shown text is as it should be; otherwise the whole text
    // is printed.
    EXPECT_EQ(outside.faultsIn(shown), QStringList()) << shown.toStdString();
    // Drawn, as a reader sees them; a request, were one sent, would arrive within the wait.
    m_windows->windowForTesting()->grabWindow();
    // This waits in real time, not on the test clock. The pass case takes the full 500
    // milliseconds, since only a connection would end it early.
    EXPECT_FALSE(QTest::qWaitFor([&outside] { return outside.connections() > 0; }, 500));
}

TEST_F(ChangelogWindowTest, TheWindowSpeaksItsLocalesLanguage) {
    // Set before the window controller is first built, so the window picks up German from the
    // default locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    loadNotes();
    windows().show();
    // Put back before the checks, so a failed one cannot leave German behind. It also shows that
    // an open window keeps its language.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(item(QStringLiteral("markAsRead"))->property("text").toString(),
              QStringLiteral("Als gelesen markieren"));
    EXPECT_EQ(item(QStringLiteral("heading"))->property("text").toString(), QStringLiteral("Neu in Quillet"));
}

TEST_F(ChangelogWindowTest, ASuccessfulMarkAsReadClosesTheWindowAndAFailureKeepsItOpen) {
    loadNotes();
    vantry().markLaunchPresentationReady();
    clock->runUntilIdle();
    windows().show();
    QQuickItem* button = item(QStringLiteral("markAsRead"));

    store->failsSaving = true;
    // Emits the button's signal directly, so the test needs neither an active window nor a mouse
    // position.
    QMetaObject::invokeMethod(button, "clicked");
    clock->runUntilIdle();
    EXPECT_TRUE(windows().isVisible());
    // The failed save neither dismissed the window nor counted as a close, so the reader can try
    // again.
    EXPECT_TRUE(item(QStringLiteral("failure"))->isVisible());
    EXPECT_EQ(didClose, 0);

    store->failsSaving = false;
    QMetaObject::invokeMethod(button, "clicked");
    clock->runUntilIdle();
    EXPECT_FALSE(windows().isVisible());
    EXPECT_EQ(didClose, 1);
    // Equal checksums are what records these notes as read.
    EXPECT_EQ(store->checksum, vantry().changelogDocument()->checksum());
    EXPECT_FALSE(windows().presentationForTesting()->acknowledgementFailed());
}

TEST_F(ChangelogWindowTest, ReturnMarksAsReadEvenAfterTheReaderClickedIntoTheNotes) {
    loadNotes();
    vantry().markLaunchPresentationReady();
    clock->runUntilIdle();
    windows().show();
    QQuickView* window = windows().windowForTesting();
    // Key events need the window to be active, so a window that never becomes active stops the
    // test here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // The notes' blocks are delegates, found through the item tree.
    QQuickItem* heading = QmlHarness::findBelow(window->contentItem(), QStringLiteral("markdown.heading1"));
    ASSERT_NE(heading, nullptr);
    // Clicks a few pixels inside the heading. Scene coordinates are the window's own, which is
    // what mouseClick() expects.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, heading->mapToScene(QPointF(4, 4)).toPoint());
    // Confirms the premise: without focus in the notes, the Return key below would prove nothing.
    ASSERT_TRUE(heading->hasActiveFocus());

    QTest::keyClick(window, Qt::Key_Return);
    clock->runUntilIdle();
    EXPECT_EQ(didClose, 1);
    EXPECT_EQ(store->checksum, vantry().changelogDocument()->checksum());
}

TEST_F(ChangelogWindowTest, EscapeClosesTheWindowLeavingTheNotesUnread) {
    loadNotes();
    windows().show();
    QQuickView* window = windows().windowForTesting();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_Escape);
    clock->runUntilIdle();
    EXPECT_FALSE(windows().isVisible());
    EXPECT_EQ(didClose, 1);
    // Still the constructor's value: Escape closes without going through the save.
    EXPECT_EQ(store->checksum, QStringLiteral("checksum of older notes"));
}

TEST_F(ChangelogWindowTest, TheNotesScrollWithTheKeys) {
    loadNotes();
    windows().show();
    QQuickView* window = windows().windowForTesting();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QQuickItem* scroll = item(QStringLiteral("notesScroll"));
    ASSERT_NE(scroll, nullptr);
    // Notes four screenfuls long, so there is somewhere to scroll.
    scroll->setProperty("contentHeight", scroll->height() * 4);
    QCoreApplication::processEvents();
    QObject* bar = nullptr;
    for (QObject* child : scroll->findChildren<QObject*>()) {
        // Matched by part of the class name, because types declared in QML get a generated suffix.
        // The orientation rules out a horizontal bar.
        if (QByteArray(child->metaObject()->className()).contains("ScrollBar") &&
            child->property("orientation").toInt() == Qt::Vertical) {
            bar = child;
        }
    }
    ASSERT_NE(bar, nullptr);
    const auto position = [bar] { return bar->property("position").toReal(); };
    EXPECT_EQ(position(), 0.0);
    QTest::keyClick(window, Qt::Key_PageDown);
    const qreal afterPage = position();
    // A full page would move the position by 0.25; the bound leaves room for a slightly shorter
    // step.
    EXPECT_GT(afterPage, 0.2);
    QTest::keyClick(window, Qt::Key_Down);
    EXPECT_GT(position(), afterPage);
    QTest::keyClick(window, Qt::Key_End);
    // At the end, position and size add up to 1, so the expected position is about 0.75.
    EXPECT_NEAR(position(), 1 - bar->property("size").toReal(), 0.001);
    QTest::keyClick(window, Qt::Key_Home);
    EXPECT_EQ(position(), 0.0);
    EXPECT_TRUE(windows().isVisible());
}

TEST_F(ChangelogWindowTest, TheFrameIsKeptUnderWhatsNewOnceItSettlesAndAtTheClose) {
    loadNotes();
    windows().show();
    const auto kept = [] {
        return Platform::UserDefaults::standard()->stringForKey(QStringLiteral("NSWindow Frame What's New"));
    };
    windows().windowForTesting()->setPosition(QPoint(320, 140));
    QCoreApplication::processEvents();
    // The save waits until the window has rested for this delay, and only the test clock can make
    // that pass.
    clock->advance(WindowFrameSaver::settleDelay);
    const auto saved = kept();
    ASSERT_TRUE(saved.has_value()) << windows().windowForTesting()->position().x();
    // The kept text begins with x, y, width and height, separated by spaces.
    EXPECT_TRUE(saved->startsWith(QStringLiteral("320 140 650 600")));

    // A move just before the close is kept by the close, without waiting.
    windows().windowForTesting()->setPosition(QPoint(330, 150));
    QCoreApplication::processEvents();
    windows().windowForTesting()->close();
    // The clock has not moved since the second move, so this value can only come from the close.
    EXPECT_EQ(kept(), QStringLiteral("330 150 650 600"));
}

TEST_F(ChangelogWindowTest, OnAScreenTooShortTheWindowTakesWhatFitsAndItsNotesScroll) {
    // 1280x800 at scale 1.25, less a panel at the top.
    const QRect area(0, 24, 1024, 560);
    // Replaces the fixture's area before the first show, when size and place are worked out.
    windows().setVisibleScreenFrame([area] { return std::optional<QRect>(area); });
    loadNotes();
    windows().show();
    QQuickView* window = windows().windowForTesting();
    // The window with the frame around it takes the screen's height.
    const QMargins frame = window->frameMargins();
    // The usual height of 600 does not fit. With a 30-pixel title bar and no bottom margin, 560 -
    // 30 = 530 would remain for the content.
    EXPECT_EQ(window->size(), QSize(650, 560 - frame.top() - frame.bottom()));
    // The maximum shrinks along with it, so the window cannot be pulled taller than the area.
    EXPECT_EQ(window->maximumSize(), window->size());
    EXPECT_EQ(window->frameGeometry().height(), 560);
    EXPECT_TRUE(area.contains(window->frameGeometry())) << window->frameGeometry().y();
    // The platform's resize reaches the content through the event loop.
    QCoreApplication::processEvents();
    window->grabWindow();
    // Header and footer keep their place; the notes area takes what is left and scrolls.
    QQuickItem* footer = item(QStringLiteral("footer"));
    // Compares the footer's lower edge, in window coordinates, with the window's height: nothing
    // of it is cut off.
    EXPECT_LE(footer->mapToScene(QPointF(0, footer->height())).y(), window->height());
    QQuickItem* scroll = item(QStringLiteral("notesScroll"));
    EXPECT_GT(scroll->height(), 300);
    // Header and footer together need more than 120 of the 560, which leaves less than 440 for the
    // notes.
    EXPECT_LT(scroll->height(), 560 - 120);
}

TEST_F(ChangelogWindowTest, AFrameKeptAtAnotherScaleComesBackOnScreen) {
    const QRect area(0, 24, 1024, 616);
    windows().setVisibleScreenFrame([area] { return std::optional<QRect>(area); });
    // Kept on a larger screen, partly right of and below this one.
    Platform::UserDefaults::standard()->set(QStringLiteral("700 500 650 600"),
                                            VantryChangelogWindowController::frameKey);
    loadNotes();
    windows().show();
    // Moved just far enough: its frame ends at the screen's right and bottom edges.
    QQuickView* window = windows().windowForTesting();
    EXPECT_EQ(window->size(), QSize(650, 600));
    // The kept frame would reach 700 + 650 = 1350 across and 500 + 600 = 1100 down, past the
    // area's ends at 1024 and 640. QRect corners are inclusive, so both sides here read (1023,
    // 639).
    EXPECT_EQ(window->frameGeometry().bottomRight(), area.bottomRight());
}

TEST_F(ChangelogWindowTest, TheFullReleaseNotesLinkOpensThroughTheURLOpener) {
    auto opener = std::make_shared<Platform::RecordingURLOpener>();
    // Swapped in before the link is activated, so the address is recorded and no browser starts.
    Platform::URLOpener::setShared(opener);
    loadNotes();
    windows().show();
    QMetaObject::invokeMethod(item(QStringLiteral("moreReleaseNotes")), "linkActivated",
                              Q_ARG(QString, QStringLiteral("https://example.com/releases")));
    EXPECT_EQ(opener->openedURLs(), QList<QUrl>{QUrl(QStringLiteral("https://example.com/releases"))});
    // The opener is process-wide, so the recorder must not stay behind for later tests.
    Platform::URLOpener::setShared(nullptr);
}
