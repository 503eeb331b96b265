/*
 * Shows the real panel window on an X display and checks its place, its desktop property and that
 * it leaves the focus alone. The controller gets its saved position through closures over a local
 * variable, which starts empty so that the default position applies. The desktop property is read
 * back from the X server, both after the first show and after hiding and showing again.
 */
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include <xcb/xcb.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include "Platform/System/Gui/LiveScreens.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/FloatingPanelController.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/PanelGeometry.h"

namespace {

// A 32-bit property of a window as the X server holds it.
std::optional<uint32_t> cardinalProperty(xcb_window_t window, const char* name) {
    // A connection of its own, so the answer is the server's and not something Qt remembers.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    std::optional<uint32_t> value;
    // The 1 asks for an existing atom only; an unknown name yields no atom and so no value.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    if (atom && atom->atom != XCB_ATOM_NONE) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, 1),
            nullptr);
        if (reply && xcb_get_property_value_length(reply) == 4) {
            value = *static_cast<uint32_t*>(xcb_get_property_value(reply));
        }
        std::free(reply);
    }
    std::free(atom);
    xcb_disconnect(connection);
    return value;
}

} // namespace

TEST(FloatingPanelWindow, ShowsOnEveryDesktopAtItsPlaceWithoutTakingTheFocus) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "this test needs a display (label x11)";
    std::optional<QPointF> saved;
    const auto screens = std::make_shared<Platform::System::LiveScreens>();
    FloatingPanelController controller(
        {screens, [&] { return saved ? *saved : PanelGeometry::defaultPosition(screens->mainScreen()); },
         [&](QPointF position) { saved = position; }, [] { return EditorWindowFrame{}; }});
    QQuickWindow* panel = controller.panel();
    controller.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    const QRect screen = panel->screen()->geometry();
    const int height = qRound(panel->contentItem()->childItems().value(0)->implicitHeight());
    // QRect::right() is one less than x plus width, hence the 1: a screen 1920 wide from 0 puts
    // the panel at 1616.
    EXPECT_EQ(panel->geometry(), QRect(screen.right() + 1 - 280 - 24, screen.top() + 48, 280, height));
    // In the window manager hints, this value means all desktops.
    EXPECT_EQ(cardinalProperty(static_cast<xcb_window_t>(panel->winId()), "_NET_WM_DESKTOP"), 0xFFFFFFFFu);
    EXPECT_NE(QGuiApplication::focusWindow(), panel);

    controller.orderOut();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->isExposed(); }));
    controller.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    // Window managers may drop this property when a window is withdrawn, so it has to hold again
    // after the second show.
    EXPECT_EQ(cardinalProperty(static_cast<xcb_window_t>(panel->winId()), "_NET_WM_DESKTOP"), 0xFFFFFFFFu);
}
