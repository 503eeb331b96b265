/*
 * Plays an X11 panel's tray on a connection of its own and checks that TrayHostWatcher reports it
 * coming and going. The fake tray takes the selection and then announces itself, at which the
 * watcher looks up the owner and watches its window. Destroying that window makes the watcher look
 * again and find no owner. The test runs the event loop until each change is signalled.
 */
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "Platform/StatusItem/TrayHostWatcher.h"

namespace {

// A system tray as an X11 panel keeps one: a window that owns the screen's tray selection and announces
// itself to the root. Destroying it ends the tray.
class FakeXTray {
public:
    FakeXTray() {
        int screenNumber = 0;
        m_connection = xcb_connect(nullptr, &screenNumber);
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        // The selection's name ends in the screen number, as in _NET_SYSTEM_TRAY_S0 for screen 0.
        const xcb_atom_t selection = atom("_NET_SYSTEM_TRAY_S" + QByteArray::number(screenNumber));
        // The selection is taken before the announcement, because the watcher answers the
        // announcement by asking who owns it.
        xcb_set_selection_owner(m_connection, m_window, selection, XCB_CURRENT_TIME);
        xcb_client_message_event_t message;
        // Fields not set below go out as zero, not as whatever the stack held.
        std::memset(&message, 0, sizeof message);
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = screen->root;
        message.type = atom("MANAGER");
        message.data.data32[0] = XCB_CURRENT_TIME;
        // The watcher compares this word with its own selection and ignores announcements for
        // others.
        message.data.data32[1] = selection;
        message.data.data32[2] = m_window;
        // The mask sends the message to clients that selected structure events on the root, as the
        // watcher does.
        xcb_send_event(m_connection, 0, screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        // Requests wait in the connection's buffer until they are flushed, and nothing later in
        // the constructor would send them.
        xcb_flush(m_connection);
    }
    ~FakeXTray() { xcb_disconnect(m_connection); }

    void destroy() {
        // The server drops a selection when its owner's window is destroyed, so the watcher's next
        // question finds no owner.
        xcb_destroy_window(m_connection, m_window);
        xcb_flush(m_connection);
    }

private:
    xcb_atom_t atom(const QByteArray& name) {
        // Waits for the server's answer. The reply belongs to the caller and is freed once the
        // atom is copied out.
        auto* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, name.size(), name.constData()), nullptr);
        const xcb_atom_t value = reply->atom;
        std::free(reply);
        return value;
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_window = 0;
};

} // namespace

TEST(TrayHostWatcher, NoticesAnXTrayComingAndGoing) {
    Platform::TrayHostWatcher watcher;
    // A status notifier host on the session bus counts as available too, so neither kind of tray
    // may be running.
    ASSERT_FALSE(watcher.isAvailable()) << "the test display already has a tray";
    QSignalSpy changes(&watcher, &Platform::TrayHostWatcher::availabilityChanged);

    FakeXTray tray;
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes.count() == 1; }));
    EXPECT_TRUE(watcher.isAvailable());
    EXPECT_TRUE(changes.last().first().toBool());

    tray.destroy();
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes.count() == 2; }));
    EXPECT_FALSE(watcher.isAvailable());
}
