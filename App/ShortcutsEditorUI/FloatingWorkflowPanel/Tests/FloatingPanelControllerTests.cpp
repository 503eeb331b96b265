/*
 * Takes the floating panel's window through building, showing, hiding, moving and growing over two
 * fake screens, and checks its frame and the position it saves. Frames and saved positions count y
 * upward from the bottom of the first screen, while the editor's frame and the window's own
 * position count it downward from the top, so the expected numbers convert between the two with
 * the first screen's height of 900. Screens must be set up before make(), because the controller
 * takes its first position while it is built.
 */
#include <optional>

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include "Platform/System/Gui/FakeScreens.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/FloatingPanelController.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/PanelGeometry.h"

using Platform::System::FakeScreens;

namespace {

// Both screens have their top edge at 900 (0 + 900 and -180 + 1080), so a default place has the
// same y of 852 on either; their right edges are 1440 and 3360.
const QRectF laptop(0, 0, 1440, 900);
const QRectF external(1440, -180, 1920, 1080);

// The controller over fake screens, a saved position kept here and an editor window the test moves.
struct PanelFixture {
    // The first screen of the list acts as the main one: the default place comes out on the
    // laptop.
    std::shared_ptr<FakeScreens> screens =
        std::make_shared<FakeScreens>(QList{FakeScreens::screen(laptop), FakeScreens::screen(external)});
    // Empty until the controller saves a position, so a test can tell "nothing written" from a
    // written default.
    std::optional<QPointF> saved;
    EditorWindowFrame editor;
    // Declared last and so destroyed first: its callbacks read the members above through `this`.
    // For the same reason the fixture must stay where it is after make().
    std::unique_ptr<FloatingPanelController> controller;

    void make() {
        controller = std::make_unique<FloatingPanelController>(FloatingPanelController::Dependencies{
            screens,
            [this] { return saved ? *saved : PanelGeometry::defaultPosition(screens->mainScreen()); },
            [this](QPointF position) { saved = position; }, [this] { return editor; }});
    }
    // Accessibility coordinates: from the first screen's top-left corner, y downward.
    void putEditorAt(QPointF topLeft, QSizeF size = {800, 600}) { editor = {topLeft, size}; }
    // The window system reports moves and resizes in a later turn.
    static void settle() { QCoreApplication::processEvents(); }
    // Null when the panel has no content, as value(0) returns a default for an empty list.
    QQuickItem* content() const { return controller->panel()->contentItem()->childItems().value(0); }
    // The panel's frame with its top-left corner there, as high as its content.
    QRectF hangingFrom(QPointF topLeft) const {
        // The height is read at each call, so the expected frame follows the content's implicit
        // height. With y upward, the frame's origin is its bottom edge: a top of 852 and a height
        // of 200 give y = 652.
        const qreal height = content()->implicitHeight();
        return {topLeft.x(), topLeft.y() - height, 280, height};
    }
};

} // namespace

TEST(FloatingPanelController, IsBuiltHiddenAtTheDefaultPlaceAsAFloatingToolWindow) {
    PanelFixture fixture;
    fixture.make();
    QQuickWindow* panel = fixture.controller->panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());
    // 24 in from the right edge and 48 below the top: 1440 - 280 - 24 = 1136 and 900 - 48 = 852.
    EXPECT_EQ(fixture.controller->frame(), fixture.hangingFrom({1136, 852}));
    EXPECT_EQ(PanelGeometry::topLeft(fixture.controller->frame()), QPointF(1136, 852));
    EXPECT_TRUE(panel->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(panel->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(panel->flags() & Qt::WindowType_Mask, Qt::Tool);
    ASSERT_NE(fixture.content(), nullptr);
    EXPECT_EQ(fixture.content()->objectName(), QStringLiteral("floatingPanelView"));
    // Building the panel reads a position but writes none.
    EXPECT_EQ(fixture.saved, std::nullopt);
}

TEST(FloatingPanelController, WithoutAMainScreenIsBuiltFromTheFallbackPosition) {
    PanelFixture fixture;
    fixture.screens->setScreens({}, std::nullopt);
    fixture.make();
    EXPECT_EQ(fixture.controller->frame(), fixture.hangingFrom({24, 48}));
    // Nowhere to place it: show() keeps its frame.
    fixture.controller->show();
    EXPECT_TRUE(fixture.controller->panel()->isVisible());
    EXPECT_EQ(fixture.controller->frame(), fixture.hangingFrom({24, 48}));
}

TEST(FloatingPanelController, ShowPlacesItOnTheEditorsScreenAndFurtherShowsOnlyRaiseIt) {
    PanelFixture fixture;
    fixture.make();
    fixture.putEditorAt({2000, 100});
    fixture.controller->show();
    EXPECT_TRUE(fixture.controller->panel()->isVisible());
    // The editor at x 2000 lies on the external screen, so the panel goes to that screen's default
    // place: 3360 - 280 - 24 = 3056.
    EXPECT_EQ(fixture.controller->frame(), fixture.hangingFrom({3056, 852}));
    EXPECT_EQ(fixture.saved, QPointF(3056, 852));

    fixture.putEditorAt({100, 100});
    fixture.controller->show();
    // The editor is now on the laptop, yet a panel that is already visible is not placed again.
    EXPECT_EQ(fixture.controller->frame(), fixture.hangingFrom({3056, 852}));

    // Hidden and shown again: placed anew, now on the first screen.
    fixture.controller->orderOut();
    EXPECT_FALSE(fixture.controller->panel()->isVisible());
    fixture.controller->show();
    EXPECT_EQ(fixture.controller->frame(), fixture.hangingFrom({1136, 852}));
    EXPECT_EQ(fixture.saved, QPointF(1136, 852));
}

TEST(FloatingPanelController, AMovedPanelIsSavedAndReturnsThereWhenItFits) {
    PanelFixture fixture;
    fixture.make();
    fixture.putEditorAt({100, 100});
    fixture.controller->show();
    // As the user drags it: the window system moves the window.
    fixture.controller->panel()->setPosition(200, 300);
    PanelFixture::settle();
    // The window's y of 300 is measured downward, so the saved top edge is 900 - 300 = 600.
    EXPECT_EQ(fixture.saved, QPointF(200, 600));
    fixture.controller->orderOut();
    fixture.controller->show();
    // The editor is still on the laptop and the saved place fits there, so it wins over the
    // default place.
    EXPECT_EQ(fixture.controller->frame(), fixture.hangingFrom({200, 600}));
}

TEST(FloatingPanelController, ContentThatGrowsKeepsTheTopLeftCorner) {
    PanelFixture fixture;
    fixture.make();
    fixture.putEditorAt({100, 100});
    fixture.controller->show();
    fixture.content()->setImplicitHeight(200);
    PanelFixture::settle();
    // The top stays at 852 while the height becomes 200, so the bottom edge moves to 652.
    EXPECT_EQ(fixture.controller->frame(), QRectF(1136, 652, 280, 200));
    EXPECT_EQ(PanelGeometry::topLeft(fixture.controller->frame()), QPointF(1136, 852));
    // A resize writes no position.
    EXPECT_EQ(fixture.saved, std::nullopt);
}
