/*
 * Drives the one shared main window from its building to its closing: its size and place per tab,
 * the saved frame, its pages and menus, focus, palette and the Dock icon. Tests reach it through
 * MainWindow::shared, choose tabs by show or through AppState, and read the result from the
 * QQuickView and its item tree. Delays and coroutines run on the test clock, Qt's own events need
 * processEvents, and a grabWindow forces a layout before items are measured. The window, the
 * shared state and the screen area are global, so the fixture puts them back after a test.
 */
#include <memory>

#include <QGuiApplication>
#include <QQmlListReference>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "Concurrency/Testing/TestClockScope.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "DesktopUI/DockIcon.h"
#include "DesktopUI/Qml/DesktopPalette.h"
#include "DesktopUI/Qml/FocusTracker.h"
#include "DesktopUI/Qml/ViewEngine.h"
#include "DesktopUI/Qml/WindowFrameSaver.h"
#include "DesktopUI/Testing/DialogPaletteFaults.h"
#include "DesktopUI/Testing/QmlHarness.h"
#include "DesktopUI/Testing/SamplePalettes.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "Platform/Workspace/FakeWorkspace.h"
#include "Plinth/AppDetails/AppDetails.h"
#include "State/AppState.h"
#include "State/Testing/SharedInstancesTesting.h"
#include "TestSupport/ShortcutsTestEnvironment.h"
#include "UI/MainWindow/ApplicationCommands.h"
#include "UI/MainWindow/MainWindow.h"

Q_IMPORT_QML_PLUGIN(DesktopUIPlugin)
Q_IMPORT_QML_PLUGIN(Plinth_CustomViewsPlugin)
Q_IMPORT_QML_PLUGIN(Plinth_MarkdownExtensionsPlugin)
Q_IMPORT_QML_PLUGIN(Plinth_ViewExtensionsPlugin)
Q_IMPORT_QML_PLUGIN(UI_MainWindow_HomeTabPlugin)
Q_IMPORT_QML_PLUGIN(UI_MainWindow_SettingsTabPlugin)
Q_IMPORT_QML_PLUGIN(UI_MainWindowPlugin)

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    // A screen with room for every tab, whatever the test platform's screen is.
    MainWindowTest() {
        Platform::Workspace::setShared(m_workspace);
        MainWindow::setScreenAreaForTesting(QRect(0, 0, 1920, 1080));
    }
    // The window goes before the shared instances it takes its state from, and the fake workspace
    // is taken away after both.
    ~MainWindowTest() override {
        MainWindow::setScreenAreaForTesting(std::nullopt);
        MainWindow::resetSharedForTesting();
        resetSharedInstancesForTesting();
        Platform::Workspace::setShared(nullptr);
    }

    // Null until show or prepare has built the window. It is asked for anew on each call because a
    // reset throws the window away.
    static QQuickView* window() { return MainWindow::shared().window(); }

    // The labels of the tab bar, in order.
    static QStringList tabLabels() {
        QStringList labels;
        collectTabs(window()->rootObject(), labels);
        return labels;
    }
    // The Markdown text blocks below the item: headings and paragraphs.
    static void collectTexts(QQuickItem* item, QList<QQuickItem*>& texts) {
        if (item->objectName().startsWith(QLatin1String("markdown."))) {
            texts << item;
        }
        for (QQuickItem* child : item->childItems()) {
            collectTexts(child, texts);
        }
    }
    // Walks the visual tree depth first, a parent before its children, so the labels come out in
    // child order. A tab counts whether it is visible or not.
    static void collectTabs(QQuickItem* item, QStringList& labels) {
        if (item->objectName() == QLatin1String("tab")) {
            labels << item->property("text").toString();
        }
        for (QQuickItem* child : item->childItems()) {
            collectTabs(child, labels);
        }
    }

    Concurrency::TestClockScope m_clock;
    std::shared_ptr<Platform::FakeWorkspace> m_workspace = std::make_shared<Platform::FakeWorkspace>();
};

} // namespace

TEST_F(MainWindowTest, TwoShowsGiveOneWindowOnTheHomeTabsSize) {
    EXPECT_EQ(window(), nullptr);
    MainWindow::shared().show();
    QQuickView* first = window();
    ASSERT_NE(first, nullptr);
    MainWindow::shared().show();
    EXPECT_EQ(window(), first);
    EXPECT_TRUE(MainWindow::shared().isVisible());
    EXPECT_EQ(first->size(), QSize(750, 650));
    EXPECT_EQ(first->title(), AppDetails::appName());
    // Comparing pointers cannot reveal a second window made beside the first, so the top-level
    // windows that bear the application's name are counted as well.
    int titled = 0;
    for (QWindow* each : QGuiApplication::topLevelWindows()) {
        titled += each->title() == AppDetails::appName() ? 1 : 0;
    }
    EXPECT_EQ(titled, 1);
}

// The launch prepares the window between the main thread's other turns, then shows it at once.
TEST_F(MainWindowTest, APreparedWindowIsBuiltBetweenTurnsAndShowsWithoutBuilding) {
    // Its types are read afresh, on the engine's loader thread.
    ViewEngine::reset();
    const Concurrency::Task<void> preparing = MainWindow::shared().prepare();
    EXPECT_EQ(window(), nullptr) << "nothing is made within the call";
    EXPECT_FALSE(preparing.isFinished());

    // Two things have to move: what the loader thread has read arrives through Qt's event loop,
    // which qWaitFor turns, and the coroutine goes on when the test clock runs, so the condition
    // runs the clock at each poll.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        m_clock.clock().runUntilIdle();
        return preparing.isFinished();
    }));
    QQuickView* prepared = window();
    ASSERT_NE(prepared, nullptr);
    ASSERT_NE(prepared->rootObject(), nullptr);
    EXPECT_FALSE(MainWindow::shared().isVisible()) << "preparing shows nothing";
    EXPECT_EQ(tabLabels(),
              (QStringList{QStringLiteral("Setup"), QStringLiteral("Settings"), QStringLiteral("About")}));

    MainWindow::shared().show();
    EXPECT_EQ(window(), prepared);
    EXPECT_TRUE(MainWindow::shared().isVisible());
    EXPECT_EQ(AppState::shared().selectedTab(), RootViewTab::home) << "making the tabs chose none";
    EXPECT_EQ(prepared->size(), QSize(750, 650));
    EXPECT_TRUE(MainWindow::shared().prepare().isFinished()) << "a built window has nothing to prepare";
}

// A show while the window is being prepared finishes it at once; the end of a preparation, built or not,
// wakes whoever waits for it.
TEST_F(MainWindowTest, AShowOrAnEndDuringAPreparationEndsTheWait) {
    // The show comes while the loader thread still reads the view's types.
    ViewEngine::reset();
    const Concurrency::Task<void> preparing = MainWindow::shared().prepare();
    // show has to finish the window within the call: the test runs neither the clock nor the event
    // loop before it looks for the window.
    MainWindow::shared().show(RootViewTab::settings);
    ASSERT_NE(window(), nullptr);
    EXPECT_TRUE(MainWindow::shared().isVisible());
    EXPECT_EQ(window()->size(), QSize(620, 650));
    // The waiting coroutine gets its turn from the clock, so the task is asked only after the
    // clock has run.
    m_clock.clock().runUntilIdle();
    EXPECT_TRUE(preparing.isFinished());

    MainWindow::resetSharedForTesting();
    // Here the preparation is cut short by a reset instead of a show. Its task must still finish,
    // or a coroutine that awaits it would hang.
    const Concurrency::Task<void> abandoned = MainWindow::shared().prepare();
    MainWindow::resetSharedForTesting();
    m_clock.clock().runUntilIdle();
    EXPECT_TRUE(abandoned.isFinished());
}

TEST_F(MainWindowTest, AnotherTabTakesItsSizeKeepingTheTopEdgeAndTheCentre) {
    MainWindow::shared().show();
    const QRect home = window()->geometry();

    MainWindow::shared().show(RootViewTab::settings);
    EXPECT_EQ(AppState::shared().selectedTab(), RootViewTab::settings);
    const QRect settings = window()->geometry();
    EXPECT_EQ(settings.size(), QSize(620, 650));
    EXPECT_EQ(settings.top(), home.top());
    // The centre is compared by half widths: from 750 to 620 the left edge moves right by 375 -
    // 310 = 65.
    EXPECT_EQ(settings.x() + settings.width() / 2, home.x() + home.width() / 2);

    // Choosing a tab in the window resizes it too.
    AppState::shared().setSelectedTab(RootViewTab::about);
    EXPECT_EQ(window()->geometry(), QRect(settings.x(), settings.y(), 620, 500));
}

TEST_F(MainWindowTest, OnAScreenTooShortForATabTheWindowTakesWhatFitsAndItsPageScrolls) {
    // 1280x800 at scale 1.25, less a panel.
    const QRect area(0, 24, 1024, 616);
    MainWindow::setScreenAreaForTesting(area);
    MainWindow::shared().show();
    // The window with the frame around it takes the screen's height.
    const QMargins frame = window()->frameMargins();
    // The 616 of the screen area have to hold the title bar and borders as well. With a frame of
    // 30 at the top and none below, 586 would be left for the content; without a frame, all 616.
    const int fittedHeight = 616 - frame.top() - frame.bottom();
    EXPECT_EQ(window()->size(), QSize(750, fittedHeight));
    EXPECT_TRUE(area.contains(window()->frameGeometry()));
    EXPECT_EQ(window()->frameGeometry().height(), 616);
    MainWindow::shared().show(RootViewTab::settings);
    EXPECT_EQ(window()->size(), QSize(620, fittedHeight));
    EXPECT_TRUE(area.contains(window()->frameGeometry()));
    // The limit follows the fitted height, so the window cannot be enlarged to the tab's full 650
    // on this screen.
    EXPECT_EQ(window()->maximumSize(), QSize(620, fittedHeight));
    // Laid out as a shown frame is.
    window()->grabWindow();
    QQuickItem* page = QmlHarness::findBelow(window()->contentItem(), QStringLiteral("settingsPage"));
    ASSERT_NE(page, nullptr);
    // The page is shorter than its content: it scrolls.
    EXPECT_GT(page->property("contentHeight").toReal(), page->height());

    // About fits and keeps its own size.
    AppState::shared().setSelectedTab(RootViewTab::about);
    EXPECT_EQ(window()->size(), QSize(620, 500));
    EXPECT_TRUE(area.contains(window()->frameGeometry()));
}

TEST_F(MainWindowTest, AFrameSavedAtAnotherScaleComesBackOnScreen) {
    const QRect area(0, 24, 1024, 616);
    MainWindow::setScreenAreaForTesting(area);
    // Saved on a larger screen, partly below and right of this one.
    Platform::UserDefaults::standard()->set(QStringLiteral("700 500 750 650"), MainWindow::frameKey);
    // The saved frame would end at 700 + 750 = 1450 across and 500 + 650 = 1150 down, while the
    // area ends at 1024 and at 24 + 616 = 640.
    MainWindow::shared().show();
    // Moved just far enough: its frame ends at the screen's right edge and takes the screen's height.
    const QMargins frame = window()->frameMargins();
    // With no frame around the window, the left edge is at 1024 - 750 = 274. Side margins push it
    // further left and add to the width, because frameGeometry includes them.
    EXPECT_EQ(window()->frameGeometry(),
              QRect(1024 - 750 - frame.left() - frame.right(), 24, 750 + frame.left() + frame.right(), 616));
}

TEST_F(MainWindowTest, TheSelectedTabAgainSetsTheFrameWithoutAChangeOfTheTab) {
    MainWindow::shared().show(RootViewTab::home);
    // The size limits set for the tab are lifted first, as they could clamp the odd geometry given
    // below.
    window()->setMinimumSize(QSize(0, 0));
    window()->setMaximumSize(QSize(10000, 10000));
    window()->setGeometry(400, 100, 500, 400);
    QSignalSpy changes(&AppState::shared(), &AppState::selectedTabChanged);

    MainWindow::shared().show(RootViewTab::home);
    // The centre was at 400 + 500 / 2 = 650, so the left edge comes to 650 - 750 / 2 = 275, while
    // the top stays at 100.
    EXPECT_EQ(window()->geometry(), QRect(275, 100, 750, 650));
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(MainWindowTest, TheHomeTabReadsSetupUntilTheGrantIsPublishedThenHowTo) {
    TestSupport::ShortcutsTestEnvironment env;
    MainWindow::shared().show();
    EXPECT_EQ(tabLabels(),
              (QStringList{QStringLiteral("Setup"), QStringLiteral("Settings"), QStringLiteral("About")}));

    // Granted while the window is open, as the setup's folder dialog grants it.
    TestSupport::ShortcutsLibraryBuilder library;
    library.addRow({1, QStringLiteral("Resize Images"), QStringLiteral("WF-1"), 0, std::nullopt});
    env.writeLibrary(library);
    env.storeFolderBookmark();
    ShortcutsFolderAccess::shared().setBookmarkBase64(
        Platform::UserDefaults::standard()->stringForKey(QStringLiteral("folderBookmark")));
    // The clock is run until idle so that the grant has been published before the label is read
    // again.
    env.clock().runUntilIdle();
    ASSERT_TRUE(ShortcutsFolderAccess::shared().isGranted());
    EXPECT_EQ(tabLabels().value(0), QStringLiteral("HowTo"));
}

// A later launch: the setup is complete and nothing is left to clean up, so the window opens on the how-to,
// whose text runs across the page, never one word per line over its pictures.
TEST_F(MainWindowTest, ALaterLaunchLaysTheHowToAcrossThePage) {
    TestSupport::ShortcutsTestEnvironment env;
    TestSupport::ShortcutsLibraryBuilder library;
    library.addRow({1, QStringLiteral("Resize Images"), QStringLiteral("WF-1"), 0, std::nullopt});
    env.writeLibrary(library);
    env.storeFolderBookmark();
    // The access is granted before the window is first shown, unlike in the test before, so the
    // home tab starts out as the how-to.
    ShortcutsFolderAccess::shared().setBookmarkBase64(
        Platform::UserDefaults::standard()->stringForKey(QStringLiteral("folderBookmark")));
    env.clock().runUntilIdle();
    ASSERT_TRUE(ShortcutsFolderAccess::shared().isGranted());

    MainWindow::shared().show();
    // Work begun by showing the page is run, pending Qt events are delivered, and the grab then
    // forces a layout. Measured earlier, the widths could be those of an unfinished page.
    env.clock().runUntilIdle();
    QCoreApplication::processEvents();
    window()->grabWindow();
    ASSERT_EQ(tabLabels().value(0), QStringLiteral("HowTo"));
    QQuickItem* instructions = QmlHarness::findBelow(window()->rootObject(), QStringLiteral("instructions"));
    ASSERT_NE(instructions, nullptr);
    EXPECT_GT(instructions->width(), window()->width() / 2);
    QList<QQuickItem*> texts;
    collectTexts(instructions, texts);
    ASSERT_GE(texts.size(), 5) << "the heading and the paragraphs";
    for (QQuickItem* text : std::as_const(texts)) {
        const QString plain = text->property("text").toString();
        EXPECT_EQ(text->width(), instructions->width()) << plain.toStdString();
        const int lines = text->property("lineCount").toInt();
        // A word is reckoned as six characters, and a line should hold about eight words, with
        // three lines allowed to any block. 480 characters give 80 words and at most 10 lines; 60
        // characters give 10 words, and 10 / 8 is 1, so the floor of 3 applies.
        const qsizetype words = text->property("length").toInt() / 6;
        EXPECT_LE(lines, std::max<qsizetype>(3, words / 8)) << lines << " lines at width " << text->width();
    }
}

// With the keyboard alone: Tab goes through the tab buttons and each control of the page, each wearing the
// window's focus ring, and the page, taller than the screen allows, scrolls to the control that has the
// focus.
TEST_F(MainWindowTest, TabWalksEachPageWithTheFocusRingAndScrollsToTheFocusedControl) {
    MainWindow::setScreenAreaForTesting(QRect(0, 24, 1024, 616));
    const struct {
        RootViewTab tab;
        const char* page;
        // Controls the walk must reach: a tab button, and the page's first and last kinds of control.
        QStringList reached;
    } cases[] = {
        {RootViewTab::settings,
         "settingsPage",
         {QStringLiteral("Settings"), QStringLiteral("Re-run Migration")}},
        {RootViewTab::about, "aboutPage", {QStringLiteral("About"), QStringLiteral("What's New")}},
    };
    for (const auto& row : cases) {
        MainWindow::shared().show(row.tab);
        QQuickView* view = window();
        // Active focus belongs to an active window, so without this the walk could find no focused
        // item at its first step.
        view->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view));
        view->grabWindow();
        QQuickItem* page = QmlHarness::findBelow(view->contentItem(), QString::fromLatin1(row.page));
        ASSERT_NE(page, nullptr) << row.page;
        auto* scroller = page->property("contentItem").value<QQuickItem*>();
        ASSERT_NE(scroller, nullptr) << row.page;

        QList<QQuickItem*> visited;
        QStringList names;
        qreal furthest = 0;
        for (int step = 0; step < 60; ++step) {
            QTest::keyClick(view, Qt::Key_Tab);
            // The grab lets the ring and the scrolling catch up with the new focus before either
            // is measured.
            view->grabWindow();
            QQuickItem* focused = view->activeFocusItem();
            ASSERT_NE(focused, nullptr) << row.page << " step " << step;
            // Tab goes round in a circle, so a control met again means that the round is complete.
            // The limit of 60 steps ends the walk if the focus does not come round sooner.
            if (visited.contains(focused)) {
                break;
            }
            visited << focused;
            names << focused->property("text").toString();
            QQuickItem* ring = QmlHarness::findBelow(view->contentItem(), QStringLiteral("focusRing"));
            ASSERT_NE(ring, nullptr);
            // Text fields are told apart by their input-method flag. They leave the loop's body
            // here, so the scroll check below covers just the controls that wear the ring.
            if (focused->flags().testFlag(QQuickItem::ItemAcceptsInputMethod)) {
                EXPECT_FALSE(ring->isVisible()) << "a field shows its cursor instead";
                continue;
            }
            // The ring must be a child of the focused control, so a visible ring left behind on
            // the previous one fails here.
            EXPECT_TRUE(ring->isVisible() && ring->parentItem() == focused)
                << row.page << ": no ring around " << focused->metaObject()->className() << " "
                << names.last().toStdString();
            if (page->isAncestorOf(focused)) {
                // In the scroller's coordinates the control has to lie wholly inside the visible
                // area. One that spans 550 to 580 in an area 560 high would fail, although its
                // upper part shows.
                const QRectF shown = focused->mapRectToItem(scroller, focused->boundingRect());
                EXPECT_TRUE(QRectF(0, 0, scroller->width(), scroller->height()).contains(shown))
                    << row.page << ": " << names.last().toStdString() << " out of sight at " << shown.y();
                furthest = std::max(furthest, scroller->property("contentY").toReal());
            }
        }
        for (const QString& name : row.reached) {
            EXPECT_TRUE(names.contains(name)) << row.page << " never reached " << name.toStdString() << " in "
                                              << names.join(QStringLiteral(", ")).toStdString();
        }
        // A page that fits has nothing to scroll and leaves furthest at 0, so the demand is made
        // only of a taller one.
        if (page->property("contentHeight").toReal() > page->height()) {
            EXPECT_GT(furthest, 0) << row.page << " scrolled down to its lower controls";
        }
    }
}

// The window's menus draw with the desktop's palette, as the bar above them does, and a command that cannot
// run now (Check for Updates without an updater) can still be read on them.
TEST_F(MainWindowTest, TheWindowsMenusDrawInTheDesktopsPaletteAndADisabledCommandReads) {
    const QPalette saved = QGuiApplication::palette();
    for (const auto& sample : SamplePalettes::both()) {
        QGuiApplication::setPalette(sample.palette);
        DesktopPalette::apply();
        // Read back after apply, so that the menus are compared with the colours then in force and
        // not with the sample's.
        const QPalette drawn = QGuiApplication::palette();
        // Declared before the harness and so destroyed after it: the menu bar in the harness
        // points at the commands, which belong to this owner and must live longer.
        QObject owner;
        ApplicationCommands::Actions actions;
        // The other actions are left empty, which is what leaves a command disabled for the
        // contrast check further down.
        actions.isFolderAccessGranted = [] { return true; };
        QmlHarness harness;
        QQuickItem* bar =
            harness.loadQml("import UI.MainWindow\nApplicationMenuBar {}\n",
                            {{QStringLiteral("commands"),
                              QVariant::fromValue<QObject*>(new ApplicationCommands({}, actions, &owner))}});
        ASSERT_NE(bar, nullptr) << harness.errors().toStdString();

        QQmlListReference menus(bar, "menus");
        ASSERT_GE(menus.count(), 3) << sample.name;
        QObjectList shownMenus;
        for (qsizetype index = 0; index < menus.count(); ++index) {
            shownMenus << menus.at(index);
            auto* palette = menus.at(index)->property("palette").value<QObject*>();
            ASSERT_NE(palette, nullptr);
            EXPECT_EQ(palette->property("window").value<QColor>(), drawn.color(QPalette::Window))
                << sample.name << " menu " << index;
            EXPECT_EQ(palette->property("base").value<QColor>(), drawn.color(QPalette::Base))
                << sample.name << " menu " << index;
        }
        const QColor face = drawn.color(QPalette::Base);
        int disabled = 0;
        for (QQuickItem* command : bar->findChildren<QQuickItem*>(QStringLiteral("command"))) {
            // The search can also find commands of menus that are not in the bar's list; these are
            // passed over.
            if (!shownMenus.contains(command->property("menu").value<QObject*>())) {
                continue;
            }
            auto* row = command->property("contentItem").value<QQuickItem*>();
            ASSERT_NE(row, nullptr);
            const QString title = command->property("text").toString();
            QQuickItem* label = nullptr;
            for (QQuickItem* child : row->childItems()) {
                label = child->property("text").toString() == title ? child : label;
            }
            ASSERT_NE(label, nullptr) << title.toStdString();
            QColor seen = label->property("color").value<QColor>();
            // The row's opacity fades the text along with it, so it is folded into the text's
            // alpha: a colour with alpha 1 in a row at 0.5 is measured at 0.5.
            seen.setAlphaF(seen.alphaF() * static_cast<float>(row->opacity()));
            const bool enabled = command->isEnabled();
            disabled += enabled ? 0 : 1;
            EXPECT_GE(DesktopPalette::contrast(seen, face), enabled
                                                                ? DesktopPalette::minimumTextContrast
                                                                : DesktopPalette::minimumDisabledTextContrast)
                << sample.name << " " << title.toStdString();
        }
        EXPECT_GE(disabled, 1) << sample.name << ": Check for Updates stands disabled";
    }
    QGuiApplication::setPalette(saved);
}

// The window is given the desktop's palette as it is shown, after its pages and their dialogs were made.
TEST_F(MainWindowTest, ItsConfirmationDialogDrawsInTheDesktopsPalette) {
    const QPalette saved = QGuiApplication::palette();
    for (const auto& sample : SamplePalettes::both()) {
        QGuiApplication::setPalette(sample.palette);
        DesktopPalette::apply();
        MainWindow::shared().show(RootViewTab::settings);
        window()->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
        window()->grabWindow();
        QQuickItem* rerun =
            QmlHarness::findBelow(window()->contentItem(), QStringLiteral("rerunMigrationButton"));
        ASSERT_NE(rerun, nullptr);
        // The click below goes to a point in the window, so the button has to be scrolled into
        // sight and laid out there first.
        FocusTracker::scrollIntoView(rerun);
        window()->grabWindow();
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier,
                          rerun->mapToScene(rerun->boundingRect().center()).toPoint());
        window()->grabWindow();
        auto* dialog = window()->rootObject()->findChild<QObject*>(QStringLiteral("rerunConfirmation"));
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->property("opened").toBool()) << sample.name;
        const QStringList faults = dialogPaletteFaults(*dialog);
        EXPECT_TRUE(faults.isEmpty())
            << sample.name << ": " << faults.join(QStringLiteral("; ")).toStdString();
        // The window is thrown away so that the next palette meets newly made pages and dialogs.
        MainWindow::resetSharedForTesting();
    }
    QGuiApplication::setPalette(saved);
}

// The menus' shortcuts work while every menu is closed, as a user presses them.
TEST_F(MainWindowTest, CtrlCommaOpensSettingsWithTheMenusClosed) {
    MainWindow::shared().show(RootViewTab::home);
    QQuickView* view = window();
    // Key presses act on the focused window, so it has to be active before the shortcut is sent.
    view->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view));
    view->grabWindow();
    ASSERT_EQ(AppState::shared().selectedTab(), RootViewTab::home);

    QTest::keyClick(view, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(AppState::shared().selectedTab(), RootViewTab::settings);
}

TEST_F(MainWindowTest, StrayWindowsAreOnlyThoseOfOnePointTitledWithTheAppName) {
    struct Case {
        QString title;
        QSize size;
        bool closed;
    };
    // Each row after the first misses one condition: the title, or the size, by as little as one
    // point of width. Those windows must stay open.
    const Case cases[] = {
        {AppDetails::appName(), {1, 1}, true},
        {QStringLiteral("Other"), {1, 1}, false},
        {AppDetails::appName(), {2, 1}, false},
        {AppDetails::appName(), {300, 200}, false},
    };
    std::vector<std::unique_ptr<QWindow>> windows;
    for (const Case& c : cases) {
        auto each = std::make_unique<QWindow>();
        each->setTitle(c.title);
        each->resize(c.size);
        each->show();
        windows.push_back(std::move(each));
    }
    MainWindow::closeStrayWindows();
    for (size_t index = 0; index < windows.size(); ++index) {
        EXPECT_EQ(!windows[index]->isVisible(), cases[index].closed) << index;
    }
}

TEST_F(MainWindowTest, ABuiltAgainWindowTakesItsSavedFrame) {
    MainWindow::shared().show(RootViewTab::about);
    window()->setPosition(210, 140);
    // The move is first delivered as an event. The saver then waits for settleDelay before it
    // writes, and advancing the clock makes that wait pass.
    QCoreApplication::processEvents();
    m_clock->advance(WindowFrameSaver::settleDelay);
    EXPECT_EQ(Platform::UserDefaults::standard()->stringForKey(MainWindow::frameKey),
              QStringLiteral("210 140 620 500"));

    MainWindow::resetSharedForTesting();
    // No tab is named here. The selected tab lives in AppState, which this reset leaves alone, so
    // the window comes back on About with its 620 by 500.
    MainWindow::shared().show();
    EXPECT_EQ(window()->geometry(), QRect(210, 140, 620, 500));
}

TEST_F(MainWindowTest, TheFrameIsWrittenOnceAfterItSettlesAndAtOnceWhenTheWindowCloses) {
    QStringList writes;
    // The connection ends with this object. It is declared after writes and so destroyed before
    // it, which keeps the lambda from touching a list that is gone.
    const QObject context;
    QObject::connect(Platform::UserDefaults::standard().get(), &Platform::UserDefaults::valueChanged,
                     &context, [&writes](const QString& key) {
                         if (key == MainWindow::frameKey) {
                             writes << Platform::UserDefaults::standard()->stringForKey(key).value_or(
                                 QString());
                         }
                     });
    // Built, placed, framed and resized for another tab: every coordinate changes.
    MainWindow::shared().show();
    QCoreApplication::processEvents();
    MainWindow::shared().show(RootViewTab::about);
    window()->setPosition(200, 100);
    QCoreApplication::processEvents();
    // The frame has changed several times, but the clock has not moved, so nothing may be written
    // yet.
    EXPECT_TRUE(writes.isEmpty());
    m_clock->advance(WindowFrameSaver::settleDelay);
    EXPECT_EQ(writes, QStringList{QStringLiteral("200 100 620 500")});

    window()->setPosition(230, 120);
    QCoreApplication::processEvents();
    window()->close();
    EXPECT_EQ(writes, (QStringList{QStringLiteral("200 100 620 500"), QStringLiteral("230 120 620 500")}));
    // Twice the delay passes to show that the write still pending from the last move does not
    // follow the one made on closing.
    m_clock->advance(WindowFrameSaver::settleDelay * 2);
    EXPECT_EQ(writes.size(), 2);
}

TEST_F(MainWindowTest, TheFirstOpenMakesOnlyThePageItShowsAndAPageOnceMadeIsKept) {
    const auto page = [](const char* name) {
        return QmlHarness::findBelow(window()->contentItem(), QString::fromLatin1(name));
    };
    MainWindow::shared().show(RootViewTab::home);
    EXPECT_NE(page("homeTab"), nullptr);
    EXPECT_EQ(page("settingsPage"), nullptr);
    EXPECT_EQ(page("aboutPage"), nullptr);

    MainWindow::shared().show(RootViewTab::settings);
    QQuickItem* settings = page("settingsPage");
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isVisible());
    // Laid out as a shown frame is.
    QCoreApplication::processEvents();
    window()->grabWindow();
    EXPECT_EQ(settings->width(), window()->width()) << "the page takes the window's width";
    EXPECT_EQ(page("aboutPage"), nullptr);

    // Choosing a tab in the window makes its page too; the pages made stay.
    AppState::shared().setSelectedTab(RootViewTab::about);
    ASSERT_NE(page("aboutPage"), nullptr);
    EXPECT_TRUE(page("aboutPage")->isVisible());
    MainWindow::shared().show(RootViewTab::home);
    // The same address as before: the page was hidden, not destroyed and made again.
    EXPECT_EQ(page("settingsPage"), settings);
    EXPECT_FALSE(settings->isVisible());
}

TEST_F(MainWindowTest, AnUnreadableOrOffScreenSavedFrameIsIgnored) {
    // In turn: no numbers, one number too few, a place far outside the screen and an empty size.
    // Each must leave the home tab's own 750 by 650.
    for (const QString& saved : {QStringLiteral("a b c d"), QStringLiteral("1 2 3"),
                                 QStringLiteral("-90000 -90000 620 500"), QStringLiteral("10 10 0 0")}) {
        Platform::UserDefaults::standard()->set(saved, MainWindow::frameKey);
        MainWindow::shared().show();
        EXPECT_EQ(window()->size(), QSize(750, 650)) << saved.toStdString();
        EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().intersects(window()->geometry()))
            << saved.toStdString();
        // Without a reset the next round would show the window already built, and its saved frame
        // would not be put to the test.
        MainWindow::resetSharedForTesting();
    }
}

TEST_F(MainWindowTest, ClosingHidesTheDockIconALittleLaterWhenNothingElseIsVisible) {
    MainWindow::shared().show();
    EXPECT_TRUE(DockIcon::isVisible());

    window()->close();
    EXPECT_FALSE(MainWindow::shared().isVisible());
    // The delay passes in two halves. After the first the icon must still be there; after the
    // second, at exactly the full delay, it must be gone.
    m_clock->advance(MainWindow::dockIconDelay / 2);
    EXPECT_TRUE(DockIcon::isVisible());
    m_clock->advance(MainWindow::dockIconDelay / 2);
    EXPECT_FALSE(DockIcon::isVisible());

    // The rule the application gives decides: another window of ours still open keeps the icon.
    MainWindow::shared().setDockIconRule([] { DockIcon::show(); });
    MainWindow::shared().show();
    window()->close();
    // By the first half of the test the icon would be gone after this delay, so its being visible
    // is the rule's doing.
    m_clock->advance(MainWindow::dockIconDelay);
    EXPECT_TRUE(DockIcon::isVisible());
}
