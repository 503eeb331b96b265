/*
 * Drives a status item from code, through its property, its menu and its tray icon, and checks
 * that they stay in step. The fixture's provider counts how often the menu is built. Its one
 * command notes whether the menu still counted as presented when the command ran. Events are sent
 * directly to the menu, so their effects can be checked at once.
 */
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>

#include <gtest/gtest.h>

#include "Platform/StatusItem/StatusItem.h"
#include "Platform/StatusItem/Tests/MenuOutline.h"

using namespace Platform;
using StatusItemTesting::menuOutline;

namespace {

// A status item whose menu holds one command titled by the current content, counting the builds.
class StatusItemTest : public ::testing::Test {
protected:
    // The content is read at each build, so a change to it shows at the next opening. The action
    // asks the item only when it runs, not when the menu is built.
    MenuModel model() {
        ++builds;
        return {{MenuCommand{content, [this] { chosenWhilePresented.push_back(item.isMenuPresented()); },
                             KeyEquivalent{QLatin1Char('r')}, QString()}}};
    }

    void TearDown() override { item.setMenuPresented(false); }

    QString content = QStringLiteral("One");
    int builds = 0;
    std::vector<bool> chosenWhilePresented;
    // Declared last, so that it is destroyed first, while the members that its provider and
    // commands use still exist.
    StatusItem item{QStringLiteral("Quillet"), [this] { return model(); }};
};

} // namespace

TEST_F(StatusItemTest, ShowsItsOwnIconWithTheTitle) {
    const QIcon icon = item.trayIcon()->icon();
    ASSERT_FALSE(icon.isNull());
    // The icon has to list each of these sizes itself, so a size that is only scaled from another
    // does not pass.
    for (const int size : {16, 22, 32, 48, 64}) {
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
        EXPECT_EQ(icon.pixmap(size).size(), QSize(size, size)) << size;
    }
    EXPECT_EQ(item.trayIcon()->toolTip(), QStringLiteral("Quillet"));
    EXPECT_EQ(item.trayIcon()->contextMenu(), item.menu());
}

TEST_F(StatusItemTest, PresentingPopsTheMenuUpAndPresentedFollowsTheMenu) {
    QSignalSpy changes(&item, &StatusItem::isMenuPresentedChanged);
    EXPECT_FALSE(item.isMenuPresented());
    EXPECT_EQ(builds, 0) << "nothing is built before the menu opens";

    item.setMenuPresented(true);
    EXPECT_TRUE(item.menu()->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), item.menu());
    EXPECT_TRUE(item.isMenuPresented());
    EXPECT_EQ(changes.count(), 1);

    // Setting the value it already has must neither build the menu again nor signal a change.
    item.setMenuPresented(true);
    EXPECT_EQ(builds, 1) << "an open menu is not opened again";
    EXPECT_EQ(changes.count(), 1);

    item.menu()->hide(); // the user closes it
    EXPECT_FALSE(item.isMenuPresented());
    EXPECT_EQ(changes.count(), 2);

    // This bypasses setMenuPresented, so the property can only follow from the menu's own opening.
    // Two openings and two closings make the four changes counted at the end.
    item.menu()->popup(QPoint(10, 10)); // opened by the tray, not from code
    EXPECT_TRUE(item.isMenuPresented());
    item.setMenuPresented(false);
    EXPECT_FALSE(item.menu()->isVisible());
    EXPECT_FALSE(item.isMenuPresented());
    EXPECT_EQ(changes.count(), 4);
}

TEST_F(StatusItemTest, BuildsTheMenuAfreshEachTimeItOpens) {
    item.setMenuPresented(true);
    EXPECT_EQ(menuOutline(*item.menu()), QStringList{QStringLiteral("One [Ctrl+R]")});
    item.setMenuPresented(false);

    content = QStringLiteral("Two");
    item.setMenuPresented(true);
    EXPECT_EQ(menuOutline(*item.menu()), QStringList{QStringLiteral("Two [Ctrl+R]")});
    EXPECT_EQ(builds, 2);
}

TEST_F(StatusItemTest, AChosenCommandRunsAfterTheMenuClosed) {
    item.setMenuPresented(true);
    item.menu()->setActiveAction(item.menu()->actions().first());
    QTest::keyClick(item.menu(), Qt::Key_Return);

    // The single false says two things: the command ran exactly once, and the menu no longer
    // counted as presented by then.
    EXPECT_EQ(chosenWhilePresented, std::vector<bool>{false});
    EXPECT_FALSE(item.menu()->isVisible());
}

TEST_F(StatusItemTest, AKeyEquivalentClosesTheOpenMenuAndRunsItsCommand) {
    item.setMenuPresented(true);
    // The right key with the wrong modifier comes first and must leave the menu open with nothing
    // run.
    QKeyEvent otherKey(QEvent::KeyPress, Qt::Key_R, Qt::AltModifier);
    QApplication::sendEvent(item.menu(), &otherKey);
    EXPECT_TRUE(chosenWhilePresented.empty());
    EXPECT_TRUE(item.isMenuPresented());

    QKeyEvent keyEquivalent(QEvent::KeyPress, Qt::Key_R, Qt::ControlModifier);
    QApplication::sendEvent(item.menu(), &keyEquivalent);
    EXPECT_EQ(chosenWhilePresented, std::vector<bool>{false});
    EXPECT_FALSE(item.menu()->isVisible());
}

TEST_F(StatusItemTest, AClickOnTheTrayIconOpensTheMenu) {
    // The tray icon's signal is emitted by hand, in place of a click on a real panel.
    emit item.trayIcon()->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(item.isMenuPresented());
    EXPECT_EQ(QApplication::activePopupWidget(), item.menu());
}
