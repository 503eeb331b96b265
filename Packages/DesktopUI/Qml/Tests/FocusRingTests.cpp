#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include "DesktopUI/Qml/DesktopPalette.h"
#include "DesktopUI/Qml/FocusTracker.h"
#include "DesktopUI/Testing/QmlHarness.h"
#include "DesktopUI/Testing/SamplePalettes.h"

namespace {

// A prominent and a plain button, a switch, a link drawn as text and a field, then a column of buttons in
// a short scroll view; the window's one focus ring.
const QByteArray controls = R"(
import QtQuick
import QtQuick.Controls
import DesktopUI

Column {
    width: 300
    ProminentButton { objectName: "prominent"; text: "Save"; highlighted: true }
    Button { objectName: "plain"; text: "Cancel" }
    Switch { objectName: "switch"; text: "Launch at login" }
    Text { objectName: "link"; text: "Website"; activeFocusOnTab: true }
    TextField { objectName: "field" }
    Flickable {
        objectName: "scroller"
        width: 300; height: 80
        contentHeight: list.height
        clip: true
        Column {
            id: list
            Repeater {
                model: 8
                Button { objectName: "row" + index; text: "Row " + index; height: 30 }
            }
        }
    }
    FocusRing {}
}
)";

class FocusRingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(harness.loadQml(controls), nullptr) << harness.errors().toStdString();
        harness.window().requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&harness.window()));
    }

    QQuickItem* item(const char* name) const { return harness.find(QString::fromLatin1(name)); }
    QQuickItem* ring() {
        return QmlHarness::findBelow(harness.window().contentItem(), QStringLiteral("focusRing"));
    }
    // The ring shows, and around this item.
    bool ringsAround(QQuickItem* item) {
        QQuickItem* shown = ring();
        return shown && shown->isVisible() && shown->parentItem() == item &&
               shown->mapRectToItem(item, shown->boundingRect()).contains(item->boundingRect());
    }
    bool ringShown() { return ring() && ring()->isVisible(); }

    QmlHarness harness{QSize(320, 400)};
};

} // namespace

TEST_F(FocusRingTest, TabPutsTheRingAroundEachControlButTheFieldWhichShowsItsCursor) {
    EXPECT_FALSE(ringShown()) << "no focus, no ring, though one button is prominent";
    const char* const order[] = {"prominent", "plain", "switch", "link"};
    for (const char* name : order) {
        QTest::keyClick(&harness.window(), Qt::Key_Tab);
        harness.settle();
        ASSERT_TRUE(item(name)->hasActiveFocus()) << name;
        EXPECT_TRUE(ringsAround(item(name))) << name;
    }
    QTest::keyClick(&harness.window(), Qt::Key_Tab);
    harness.settle();
    ASSERT_TRUE(item("field")->hasActiveFocus());
    EXPECT_FALSE(ringShown());

    QTest::keyClick(&harness.window(), Qt::Key_Backtab);
    harness.settle();
    EXPECT_TRUE(ringsAround(item("link"))) << "backwards too";
}

// A prominent button is filled with the accent colour, its text in the colour drawn on it, so that it never
// looks like a plain button that has the focus; a disabled one is not filled.
TEST_F(FocusRingTest, AProminentButtonIsFilledWithTheAccentUnlikeAFocusedPlainOne) {
    const QPalette saved = QGuiApplication::palette();
    const struct {
        const char* name;
        QPalette palette;
    } samples[] = {{"light", SamplePalettes::light()}, {"dark", SamplePalettes::dark()}};
    // What a button is filled with: the accent fill where it shows, else the style's panel (beside the
    // fill, or the whole background of a plain button).
    const auto fill = [](QQuickItem* button) {
        auto* background = button->property("background").value<QQuickItem*>();
        QQuickItem* accent = QmlHarness::findBelow(background, QStringLiteral("accentFill"));
        QQuickItem* shown = accent == nullptr     ? background
                            : accent->isVisible() ? accent
                                                  : background->childItems().constFirst();
        EXPECT_TRUE(shown->property("color").value<QColor>().isValid());
        return shown->property("color").value<QColor>();
    };
    const auto text = [](QQuickItem* button) {
        return button->property("contentItem").value<QQuickItem*>()->property("color").value<QColor>();
    };
    for (const auto& sample : samples) {
        QGuiApplication::setPalette(sample.palette);
        DesktopPalette::apply();
        harness.settle();
        item("plain")->forceActiveFocus(Qt::TabFocusReason);
        harness.settle();
        ASSERT_TRUE(ringsAround(item("plain"))) << sample.name;
        const QColor accent = QGuiApplication::palette().color(QPalette::Highlight);
        EXPECT_LT(DesktopPalette::contrast(fill(item("prominent")), accent), 2) << sample.name;
        EXPECT_GT(DesktopPalette::contrast(fill(item("plain")), accent), 2) << sample.name;
        EXPECT_EQ(text(item("prominent")), QGuiApplication::palette().color(QPalette::HighlightedText))
            << sample.name;
        EXPECT_EQ(text(item("plain")), QGuiApplication::palette().color(QPalette::ButtonText)) << sample.name;

        // A disabled one does not ask to be pressed: drawn as the style draws a disabled button.
        item("prominent")->setEnabled(false);
        harness.settle();
        EXPECT_GT(DesktopPalette::contrast(fill(item("prominent")), accent), 2) << sample.name;
        EXPECT_EQ(text(item("prominent")),
                  QGuiApplication::palette().color(QPalette::Disabled, QPalette::ButtonText))
            << sample.name;
        item("prominent")->setEnabled(true);
    }
    QGuiApplication::setPalette(saved);
}

TEST_F(FocusRingTest, AControlThePointerFocusedWearsNoRing) {
    harness.click(item("plain"));
    ASSERT_TRUE(item("plain")->hasActiveFocus());
    EXPECT_FALSE(ringShown());
    // Tab from there shows it again.
    QTest::keyClick(&harness.window(), Qt::Key_Tab);
    harness.settle();
    EXPECT_TRUE(ringsAround(item("switch")));
}

TEST_F(FocusRingTest, TheFocusedControlIsScrolledIntoSightWithAMargin) {
    QQuickItem* scroller = item("scroller");
    item("field")->forceActiveFocus(Qt::TabFocusReason);
    for (int row = 0; row < 8; ++row) {
        QTest::keyClick(&harness.window(), Qt::Key_Tab);
        harness.settle();
        QQuickItem* focused = item(QStringLiteral("row%1").arg(row).toLatin1().constData());
        ASSERT_TRUE(focused->hasActiveFocus()) << row;
        EXPECT_TRUE(ringsAround(focused)) << row;
        const QRectF shown = focused->mapRectToItem(scroller, focused->boundingRect());
        EXPECT_GE(shown.top(), 0) << row;
        EXPECT_LE(shown.bottom(), scroller->height()) << row;
    }
    // The last row sits its margin above the bottom edge, at the end of the content.
    EXPECT_DOUBLE_EQ(scroller->property("contentY").toReal(), 8 * 30 - 80);

    for (int step = 0; step < 6; ++step) {
        QTest::keyClick(&harness.window(), Qt::Key_Backtab);
    }
    harness.settle();
    ASSERT_TRUE(item("row1")->hasActiveFocus());
    EXPECT_DOUBLE_EQ(scroller->property("contentY").toReal(), 30 - FocusTracker::scrollMargin)
        << "going back scrolls up just far enough";
}

// The Home page turns from the setup to the how-to under the keyboard focus: the focus stays with the
// loader that held the setup's button. A loader is no control and wears no ring around the whole page.
TEST(FocusRingScopeTest, AFocusScopeLeftHoldingTheFocusWearsNoRing) {
    QmlHarness harness{QSize(320, 200)};
    QQuickItem* root = harness.loadQml(R"(
import QtQuick
import QtQuick.Controls
import DesktopUI

Item {
    property bool setupComplete: false
    Loader {
        objectName: "page"
        width: 300
        focus: true
        sourceComponent: parent.setupComplete ? howTo : setup
    }
    Component { id: setup; Button { objectName: "grant"; text: "Grant" } }
    Component { id: howTo; Text { text: "How to use Quillet" } }
    FocusRing {}
}
)");
    ASSERT_NE(root, nullptr) << harness.errors().toStdString();
    harness.window().requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&harness.window()));
    QQuickItem* grant = harness.find(QStringLiteral("grant"));
    QTest::keyClick(&harness.window(), Qt::Key_Tab);
    harness.settle();
    ASSERT_TRUE(grant->hasActiveFocus());
    ASSERT_TRUE(FocusTracker::showsRing(grant)) << "the button wears it";

    root->setProperty("setupComplete", true);
    harness.settle();
    QQuickItem* page = harness.find(QStringLiteral("page"));
    ASSERT_EQ(harness.window().activeFocusItem(), page);
    EXPECT_FALSE(FocusTracker::showsRing(page));
}
