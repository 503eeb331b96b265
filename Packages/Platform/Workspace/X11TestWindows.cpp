/*
 * Plays the other clients and the window manager of an X session over its own connection, so that
 * tests can set up windows and inspect what the code under test did. The methods use the
 * connection as it is, so isConnected() has to be asked first. Setters end with a flush, since xcb
 * otherwise keeps requests buffered. To catch a taskbar request, actAsWindowManager() must come
 * before the request is sent; nextSkipTaskbarRequest() then takes it from the event queue.
 */
#include "X11TestWindows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// xcb allocates replies and events with malloc, so a unique_ptr holding one must release it with
// free, not delete.
struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};

} // namespace

X11TestWindows::X11TestWindows() {
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns an object even on failure, and that object still has to be disconnected.
    // The null pointer set afterwards is what isConnected() and the destructor test.
    if (xcb_connection_has_error(m_connection) != 0) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // The iterator starts at screen 0 and screenNumber is an index, so screen 1 takes one step and
    // screen 0 takes none.
    for (int i = 0; i < screenNumber; ++i) {
        xcb_screen_next(&screens);
    }
    m_root = screens.data->root;
}

X11TestWindows::~X11TestWindows() {
    if (m_connection == nullptr) {
        return;
    }
    release();
    // Root properties belong to the server's root window and outlive this connection, so they are
    // removed here; otherwise a later test on the same server would read stale window ids.
    xcb_delete_property(m_connection, m_root, atom("_NET_ACTIVE_WINDOW"));
    xcb_delete_property(m_connection, m_root, atom("_NET_CLIENT_LIST"));
    for (const xcb_window_t window : m_windows) {
        xcb_destroy_window(m_connection, window);
    }
    xcb_flush(m_connection);
    xcb_disconnect(m_connection);
}

xcb_atom_t X11TestWindows::atom(const char* name) {
    // Waits for the server on each call. The 0 (only_if_exists) makes the server create a name it
    // does not know yet, so XCB_ATOM_NONE comes back only when the request fails.
    std::unique_ptr<xcb_intern_atom_reply_t, FreeDeleter> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

xcb_window_t X11TestWindows::createWindow(qint64 pid, const QByteArray& instance,
                                          const QByteArray& className) {
    const xcb_window_t window = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, 0, 0, 100, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    // A pid of zero or less leaves the property out, which gives a window that does not tell its
    // process.
    if (pid > 0) {
        const uint32_t value = static_cast<uint32_t>(pid);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_PID"),
                            XCB_ATOM_CARDINAL, 32, 1, &value);
    }
    if (!instance.isEmpty() || !className.isEmpty()) {
        // WM_CLASS holds two strings, each ended by a null byte: "a" and "B" become the 4 bytes a,
        // 0, B, 0. If just one is empty its terminator stays, so the other keeps its position.
        const QByteArray wmClass = instance + '\0' + className + '\0';
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING,
                            8, static_cast<uint32_t>(wmClass.size()), wmClass.constData());
    }
    xcb_map_window(m_connection, window);
    xcb_flush(m_connection);
    m_windows.append(window);
    return window;
}

void X11TestWindows::setSkipsTaskbar(xcb_window_t window) {
    const xcb_atom_t state = atom("_NET_WM_STATE_SKIP_TASKBAR");
    // Replace mode drops the other states the window had; afterwards this atom is the whole list.
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                        1, &state);
    xcb_flush(m_connection);
}

void X11TestWindows::setUtility(xcb_window_t window) {
    const xcb_atom_t type = atom("_NET_WM_WINDOW_TYPE_UTILITY");
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 1, &type);
    xcb_flush(m_connection);
}

void X11TestWindows::setRootWindows(xcb_atom_t property, const QList<xcb_window_t>& windows) {
    // With format 32 the length counts window ids, not bytes. An empty list leaves the property
    // present with no elements rather than deleting it.
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_root, property, XCB_ATOM_WINDOW, 32,
                        static_cast<uint32_t>(windows.size()), windows.constData());
    xcb_flush(m_connection);
}

void X11TestWindows::setActiveWindow(xcb_window_t window) {
    setRootWindows(atom("_NET_ACTIVE_WINDOW"), {window});
}

void X11TestWindows::setClientList(const QList<xcb_window_t>& windows) {
    setRootWindows(atom("_NET_CLIENT_LIST"), windows);
}

bool X11TestWindows::skipsTaskbar(xcb_window_t window) {
    // The length of 64 is in 32-bit units, so at most 64 state atoms are read.
    std::unique_ptr<xcb_get_property_reply_t, FreeDeleter> reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64),
        nullptr));
    // A property that is not set still gets a reply, with format 0; a window that is gone gets no
    // reply at all.
    if (!reply || reply->format != 32) {
        return false;
    }
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes, so 8 bytes mean 2 atoms.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    const xcb_atom_t skip = atom("_NET_WM_STATE_SKIP_TASKBAR");
    return std::find(atoms, atoms + count, skip) != atoms + count;
}

QList<X11TestWindows::Icon> X11TestWindows::icons(xcb_window_t window) {
    // Up to 16 MiB of pixels, far more than the sizes a toolkit gives.
    std::unique_ptr<xcb_get_property_reply_t, FreeDeleter> reply(
        xcb_get_property_reply(m_connection,
                               xcb_get_property(m_connection, 0, window, atom("_NET_WM_ICON"),
                                                XCB_ATOM_CARDINAL, 0, 4 * 1024 * 1024),
                               nullptr));
    QList<Icon> icons;
    if (!reply || reply->format != 32) {
        return icons;
    }
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    const qsizetype count = xcb_get_property_value_length(reply.get()) / 4;
    // Images follow one another as width, height, then width * height pixels. A 2 x 2 image at
    // index 0 fills values 0 to 5, so the next one starts at 6.
    for (qsizetype index = 0; index + 2 <= count;) {
        Icon icon{static_cast<int>(values[index]), static_cast<int>(values[index + 1]), {}};
        const qsizetype pixels = qsizetype(icon.width) * icon.height;
        // An image without pixels, or one whose pixels run past the data received, ends the
        // reading; the images before it are kept.
        if (pixels <= 0 || index + 2 + pixels > count) {
            break;
        }
        icon.pixels = QList<quint32>(values + index + 2, values + index + 2 + pixels);
        icons << icon;
        index += 2 + pixels;
    }
    return icons;
}

void X11TestWindows::actAsWindowManager() {
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
    // The checked request waits for the server, so on return the mask has been handled and
    // requests sent afterwards can arrive here. The X server grants this mask on a window to one
    // client at a time; an error is freed without being reported.
    std::free(xcb_request_check(
        m_connection, xcb_change_window_attributes_checked(m_connection, m_root, XCB_CW_EVENT_MASK, &mask)));
}

void X11TestWindows::release() {
    const uint32_t mask = XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
}

std::optional<bool> X11TestWindows::nextSkipTaskbarRequest(xcb_window_t window) {
    const xcb_atom_t state = atom("_NET_WM_STATE");
    const xcb_atom_t skip = atom("_NET_WM_STATE_SKIP_TASKBAR");
    // The sender waited until the server took its request; a round trip here then brings the event along.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    // Looks only at events already queued, so it returns instead of blocking when none matches.
    // Events passed over are dropped: asking about one window discards earlier requests for
    // another.
    while (true) {
        std::unique_ptr<xcb_generic_event_t, FreeDeleter> event(xcb_poll_for_queued_event(m_connection));
        if (!event) {
            return std::nullopt;
        }
        // The top bit marks events sent with SendEvent, as client messages are; without the mask
        // type 33 would show up as 161 and not match.
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) {
            continue;
        }
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event.get());
        if (message->window == window && message->type == state && message->data.data32[1] == skip) {
            // In a _NET_WM_STATE message the first value is the action, where 1 adds the state;
            // any other action gives false.
            return message->data.data32[0] == 1;
        }
    }
}
