/*
 * Loads small QML documents through a fresh QmlHarness and checks the geometry, item tree and
 * counters that the Plinth.ViewExtensions types produce. Items are found again by objectName or by
 * C++ class name, so the names in the QML strings and in the lookups must match. Layout rules are
 * checked through tables of cases, while the appear-once rule is checked through a counter
 * property on the root item.
 */
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "DesktopUI/Testing/QmlHarness.h"

// Statically linked QML plugins must be imported explicitly, or the engine can't resolve the
// import lines in the QML below.
Q_IMPORT_QML_PLUGIN(DesktopUIPlugin)
Q_IMPORT_QML_PLUGIN(Plinth_ViewExtensionsPlugin)

namespace {

// The container is fixed at 200 by 300, so contentHeight alone decides whether the page fits: 100
// leaves 200 spare, 1000 is 700 too tall.
QByteArray scrollablePage(bool scrollable, int contentHeight) {
    return QStringLiteral("import QtQuick\nimport Plinth.ViewExtensions\n"
                          "ScrollableIfNeeded { width: 200; height: 300; scrollable: %1\n"
                          "  Rectangle { objectName: \"page\"; implicitHeight: %2; implicitWidth: 100 } }\n")
        .arg(scrollable ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(contentHeight)
        .toUtf8();
}

} // namespace

TEST(ScrollableIfNeededTest, SwitchedOffItAddsNoScrollView) {
    QmlHarness harness;
    ASSERT_NE(harness.loadQml(scrollablePage(false, 1000)), nullptr) << harness.errors().toStdString();
    // Matched by class name, since QQuickFlickable isn't part of Qt's public C++ API.
    EXPECT_TRUE(harness.findAllInheriting("QQuickFlickable").isEmpty());
    QQuickItem* page = harness.find(QStringLiteral("page"));
    ASSERT_NE(page, nullptr);
    // With scrolling off the page sits directly under the root and keeps its implicit height of
    // 1000, even though the root is only 300 high.
    EXPECT_EQ(page->parentItem(), harness.root());
    EXPECT_EQ(page->y(), 0);
    EXPECT_EQ(page->height(), 1000);
}

TEST(ScrollableIfNeededTest, SwitchedOnItFillsTheHeightAndScrollsOnlyWhenTaller) {
    // Expected y comes from the spare height of 300 - 100 = 200: half of it centred, none at the
    // top, all at the bottom. A page of 1000 has no spare height, so centring must give 0 and not
    // a negative offset that would hide its start.
    const struct {
        int contentHeight;
        Qt::Alignment alignment;
        qreal expectedY;
        bool scrolls;
    } cases[] = {
        {100, Qt::AlignCenter, 100, false},
        {100, Qt::AlignTop, 0, false},
        {100, Qt::AlignBottom, 200, false},
        {1000, Qt::AlignCenter, 0, true},
    };
    for (const auto& entry : cases) {
        QmlHarness harness;
        ASSERT_NE(harness.loadQml(scrollablePage(true, entry.contentHeight),
                                  {{QStringLiteral("alignment"), static_cast<int>(entry.alignment)}}),
                  nullptr)
            << harness.errors().toStdString();
        const QList<QQuickItem*> flickables = harness.findAllInheriting("QQuickFlickable");
        // The flickable is there even when the page fits; what varies is whether its content is
        // taller than it.
        ASSERT_EQ(flickables.size(), 1);
        QQuickItem* page = harness.find(QStringLiteral("page"));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->y(), entry.expectedY)
            << static_cast<int>(entry.alignment) << " " << entry.contentHeight;
        const qreal overflow = flickables[0]->property("contentHeight").toReal() - flickables[0]->height();
        EXPECT_EQ(overflow > 0, entry.scrolls) << entry.contentHeight;
    }
}

TEST(OnAppearOnceTest, RunsOnceForAnItemHoweverOftenItAppears) {
    const QByteArray qml = "import QtQuick\nimport Plinth.ViewExtensions\n"
                           "Item { property int runs: 0\n"
                           "  Item { objectName: \"page\"; OnAppearOnce { onPerform: runs += 1 } } }\n";
    QmlHarness harness;
    QQuickItem* root = harness.loadQml(qml);
    ASSERT_NE(root, nullptr) << harness.errors().toStdString();
    EXPECT_EQ(root->property("runs").toInt(), 1);
    QQuickItem* page = harness.find(QStringLiteral("page"));
    // Hiding and showing the same item twice must leave the count at 1.
    for (int i = 0; i < 2; ++i) {
        page->setVisible(false);
        harness.settle();
        page->setVisible(true);
        harness.settle();
    }
    EXPECT_EQ(root->property("runs").toInt(), 1);

    // A newly built item has a new identity and runs its action again.
    QmlHarness another;
    QQuickItem* rebuilt = another.loadQml(qml);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->property("runs").toInt(), 1);
}

TEST(OnAppearOnceTest, WaitsUntilItsItemIsFirstShown) {
    const QByteArray qml =
        "import QtQuick\nimport Plinth.ViewExtensions\n"
        "Item { property int runs: 0\n"
        "  Item { objectName: \"page\"; visible: false; OnAppearOnce { onPerform: runs += 1 } } }\n";
    QmlHarness harness;
    QQuickItem* root = harness.loadQml(qml);
    ASSERT_NE(root, nullptr) << harness.errors().toStdString();
    EXPECT_EQ(root->property("runs").toInt(), 0);
    // The count is read with no settle() in between, so the action has to run within setVisible()
    // itself.
    harness.find(QStringLiteral("page"))->setVisible(true);
    EXPECT_EQ(root->property("runs").toInt(), 1);
}

TEST(CenteredFullWidthTest, CentresInWideContainersAndShrinksInNarrowOnes) {
    // Width 300 leaves (300 - 100) / 2 = 100 on each side; at 60 the content shrinks from its
    // implicit 100 to fill the container; at 0 it collapses without a negative x or width.
    const struct {
        int containerWidth;
        qreal contentX;
        qreal contentWidth;
    } cases[] = {{300, 100, 100}, {60, 0, 60}, {0, 0, 0}};
    for (const auto& entry : cases) {
        QmlHarness harness;
        const QByteArray qml =
            QStringLiteral("import QtQuick\nimport QtQuick.Layouts\nimport Plinth.ViewExtensions\n"
                           "Item { ColumnLayout { width: %1\n"
                           "  CenteredFullWidth { Rectangle { objectName: \"content\"; "
                           "implicitWidth: 100; implicitHeight: 20 } } } }\n")
                .arg(entry.containerWidth)
                .toUtf8();
        ASSERT_NE(harness.loadQml(qml), nullptr) << harness.errors().toStdString();
        QQuickItem* content = harness.find(QStringLiteral("content"));
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->x(), entry.contentX) << entry.containerWidth;
        EXPECT_EQ(content->width(), entry.contentWidth) << entry.containerWidth;
    }
}
