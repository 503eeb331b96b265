/*
 * Opens a PopupMenu below an item in a small real window and inspects the QMenu behind it. The
 * first test covers what is shown: position, width, separators and texts. The second follows a
 * choice back to the triggered signal, then the closing, after which the popup must hold no menu.
 * The entries are set before open() in both.
 */
#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "DesktopUI/Qml/PopupMenu.h"

namespace {

// A small window with a narrow button-sized item, as the floating panel has.
struct SmallWindow {
    QQuickWindow window;
    // Declared after the window and so destroyed before it; setParentItem makes it a visual child
    // without handing over ownership.
    QQuickItem item;

    SmallWindow() {
        window.setGeometry(300, 200, 200, 120);
        item.setParentItem(window.contentItem());
        item.setPosition({10, 20});
        item.setSize({150, 30});
        window.show();
    }
};

} // namespace

TEST(PopupMenu, OpensBelowTheItemAsAWindowOfItsOwnWithEveryEntryWhole) {
    SmallWindow small;
    PopupMenu popup;
    const QString longName =
        QStringLiteral("An Application With A Name Far Wider Than The Window It Is Chosen In");
    // An empty text stands for a separator.
    popup.setEntries(
        {QStringLiteral("Global (All Apps)"), QString(), QStringLiteral("Drawing & Painting"), longName});
    QSignalSpy opened(&popup, &PopupMenu::openedChanged);

    popup.open(&small.item);
    ASSERT_TRUE(popup.isOpened());
    EXPECT_EQ(opened.count(), 1);
    QMenu* menu = popup.menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(menu->isWindow());
    // The item's bottom left corner in screen coordinates: with the window at (300, 200) and the
    // item at (10, 20), 30 high, that is (310, 250).
    EXPECT_EQ(menu->pos(), small.item.mapToGlobal(QPointF(0, 30)).toPoint());
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Global (All Apps)"));
    EXPECT_TRUE(actions[1]->isSeparator());
    // QAction reads a single ampersand as the mark of a shortcut letter, so it must be doubled to
    // be displayed as one.
    EXPECT_EQ(actions[2]->text(), QStringLiteral("Drawing && Painting"));
    EXPECT_EQ(actions[3]->text(), longName);
    // Never narrower than the item, and wide enough for the longest entry however narrow the window.
    EXPECT_GE(menu->width(), 150);
    EXPECT_GT(menu->width(), small.window.width());
    EXPECT_GE(menu->width(), menu->fontMetrics().horizontalAdvance(longName));

    // Opening again while open changes nothing.
    popup.open(&small.item);
    EXPECT_EQ(popup.menu(), menu);
}

TEST(PopupMenu, TellsTheChosenEntrysIndexAndClosesForGood) {
    SmallWindow small;
    PopupMenu popup;
    popup.setEntries({QStringLiteral("Global (All Apps)"), QString(), QStringLiteral("Notes")});
    QSignalSpy triggered(&popup, &PopupMenu::triggered);
    popup.open(&small.item);
    ASSERT_NE(popup.menu(), nullptr);
    popup.menu()->actions()[2]->trigger();
    ASSERT_EQ(triggered.count(), 1);
    // The index counts the separator too, so "Notes" is 2, its place in the list given to
    // setEntries.
    EXPECT_EQ(triggered.first().first().toInt(), 2);

    popup.menu()->close();
    // No event loop runs here, so pending deferred deletions are carried out by hand before the
    // popup is checked for having let go of its menu.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(popup.isOpened());
    EXPECT_EQ(popup.menu(), nullptr);
    // Nothing to open below.
    popup.open(nullptr);
    EXPECT_FALSE(popup.isOpened());
}
