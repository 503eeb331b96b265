/*
 * Talks to the X server over a connection of its own, using xcb and the EWMH conventions for
 * window managers. open() hands out an object only when the connection, the atoms and the root
 * window are all there, and the other methods rely on that. Queries send a request, wait for its
 * reply and turn a failed one into an empty result. Changes go either straight into a window's
 * property or, as a client message to the root window, to the window manager.
 */
#include "X11Connection.h"

#include <cstdlib>

#include <xcb/xcb_icccm.h>

namespace Platform {

namespace {

// Frees what xcb hands out with malloc.
struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};

template <typename T>
using XcbPointer = std::unique_ptr<T, FreeDeleter>;

bool containsAtom(const xcb_ewmh_get_atoms_reply_t& atoms, xcb_atom_t atom) {
    for (uint32_t i = 0; i < atoms.atoms_len; ++i) {
        if (atoms.atoms[i] == atom) {
            return true;
        }
    }
    return false;
}

} // namespace

std::unique_ptr<X11Connection> X11Connection::open() {
    // An empty DISPLAY counts as none, so no connection is attempted.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        return nullptr;
    }
    int screenNumber = 0;
    // xcb_connect gives back an object even when it fails, so the error has to be asked for, and
    // the failed connection still has to be disconnected.
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return nullptr;
    }
    // From here the object owns the connection, and returning nullptr below closes it through the
    // destructor.
    std::unique_ptr<X11Connection> result(new X11Connection(connection, screenNumber));
    if (!result->m_ewmhReady || result->m_root == XCB_WINDOW_NONE) {
        return nullptr;
    }
    return result;
}

X11Connection::X11Connection(xcb_connection_t* connection, int screenNumber)
    : m_connection(connection)
    , m_screenNumber(screenNumber) {
    // Sends the requests for the EWMH atoms in one go; the next call collects the replies and
    // frees the cookies.
    xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(m_connection, &m_ewmh);
    xcb_generic_error_t* error = nullptr;
    m_ewmhReady = xcb_ewmh_init_atoms_replies(&m_ewmh, cookies, &error) != 0;
    std::free(error);
    // The number comes from the display name, for example 1 for ":0.1". If it is out of range,
    // m_root is not set here, and open() gives up when it finds no root window.
    if (m_ewmhReady && screenNumber >= 0 && screenNumber < m_ewmh.nb_screens) {
        m_root = m_ewmh.screens[screenNumber]->root;
    }
}

X11Connection::~X11Connection() {
    xcb_ewmh_connection_wipe(&m_ewmh);
    xcb_disconnect(m_connection);
}

bool X11Connection::hasError() const {
    // An xcb connection that has failed stays unusable; it has to be replaced by a new one.
    return xcb_connection_has_error(m_connection) != 0;
}

std::optional<xcb_window_t> X11Connection::activeWindow() {
    xcb_window_t window = XCB_WINDOW_NONE;
    xcb_generic_error_t* error = nullptr;
    const bool found =
        xcb_ewmh_get_active_window_reply(&m_ewmh, xcb_ewmh_get_active_window(&m_ewmh, m_screenNumber),
                                         &window, &error) != 0;
    std::free(error);
    // A missing property and one that holds no window mean the same to the caller: nothing is
    // active.
    if (!found || window == XCB_WINDOW_NONE) {
        return std::nullopt;
    }
    return window;
}

// A failed request gives an empty list, which the caller cannot tell from a session without
// windows.
QList<xcb_window_t> X11Connection::clientList() {
    QList<xcb_window_t> windows;
    xcb_ewmh_get_windows_reply_t reply;
    xcb_generic_error_t* error = nullptr;
    if (xcb_ewmh_get_client_list_reply(&m_ewmh, xcb_ewmh_get_client_list(&m_ewmh, m_screenNumber), &reply,
                                       &error) != 0) {
        windows.reserve(reply.windows_len);
        for (uint32_t i = 0; i < reply.windows_len; ++i) {
            windows.append(reply.windows[i]);
        }
        xcb_ewmh_get_windows_reply_wipe(&reply);
    }
    std::free(error);
    return windows;
}

// The result has one entry for each window asked about, in the same order, so result[i] belongs to
// windows[i]. A window that is gone gives nullopt instead of being left out, which would shift the
// others.
QList<std::optional<WindowFacts>> X11Connection::windowFacts(const QList<xcb_window_t>& windows) {
    struct Cookies {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_property_cookie_t pid;
        xcb_get_property_cookie_t wmClass;
        xcb_get_property_cookie_t state;
        xcb_get_property_cookie_t type;
    };
    // All requests first, then the replies: one round trip for the whole list.
    QList<Cookies> cookies;
    cookies.reserve(windows.size());
    for (const xcb_window_t window : windows) {
        cookies.append({xcb_get_window_attributes(m_connection, window), xcb_ewmh_get_wm_pid(&m_ewmh, window),
                        xcb_icccm_get_wm_class(m_connection, window), xcb_ewmh_get_wm_state(&m_ewmh, window),
                        xcb_ewmh_get_wm_window_type(&m_ewmh, window)});
    }
    QList<std::optional<WindowFacts>> result;
    result.reserve(windows.size());
    for (const Cookies& cookie : cookies) {
        xcb_generic_error_t* error = nullptr;
        WindowFacts facts;
        XcbPointer<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(m_connection, cookie.attributes, &error));
        // The attributes reply decides whether the window still exists. The other replies are
        // collected either way, so none stays queued on the connection.
        const bool exists = attributes != nullptr;
        std::free(error);

        uint32_t pid = 0;
        error = nullptr;
        // Without the property the pid stays 0, which WindowFacts defines as not set.
        if (xcb_ewmh_get_wm_pid_reply(&m_ewmh, cookie.pid, &pid, &error) != 0) {
            facts.processIdentifier = pid;
        }
        std::free(error);

        xcb_icccm_get_wm_class_reply_t wmClass;
        error = nullptr;
        if (xcb_icccm_get_wm_class_reply(m_connection, cookie.wmClass, &wmClass, &error) != 0) {
            // QString copies the text, so the reply can be wiped right after.
            facts.classInstance = QString::fromUtf8(wmClass.instance_name);
            facts.className = QString::fromUtf8(wmClass.class_name);
            xcb_icccm_get_wm_class_reply_wipe(&wmClass);
        }
        std::free(error);

        xcb_ewmh_get_atoms_reply_t atoms;
        error = nullptr;
        if (xcb_ewmh_get_wm_state_reply(&m_ewmh, cookie.state, &atoms, &error) != 0) {
            facts.skipsTaskbar = containsAtom(atoms, m_ewmh._NET_WM_STATE_SKIP_TASKBAR);
            xcb_ewmh_get_atoms_reply_wipe(&atoms);
        }
        std::free(error);

        error = nullptr;
        // The type is a list too. A dock counts as skipping the task bar even if its state does
        // not say so, hence the "or" with the value found above.
        if (xcb_ewmh_get_wm_window_type_reply(&m_ewmh, cookie.type, &atoms, &error) != 0) {
            // Panels and the desktop are part of the session, not applications in the task bar.
            facts.skipsTaskbar = facts.skipsTaskbar || containsAtom(atoms, m_ewmh._NET_WM_WINDOW_TYPE_DOCK) ||
                                 containsAtom(atoms, m_ewmh._NET_WM_WINDOW_TYPE_DESKTOP);
            facts.isUtility = containsAtom(atoms, m_ewmh._NET_WM_WINDOW_TYPE_UTILITY);
            xcb_ewmh_get_atoms_reply_wipe(&atoms);
        }
        std::free(error);

        result.append(exists ? std::optional<WindowFacts>(facts) : std::nullopt);
    }
    return result;
}

// Sets which root window events this client receives; the choices of other clients are not
// affected. No reply is awaited, so the flush is what sends the request off.
void X11Connection::watchRootProperties() {
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
}

// Says it twice, since a window manager reads the property when a window is first mapped but
// expects a message for one it already manages.
void X11Connection::setOnAllDesktops(xcb_window_t window) {
    // The EWMH value for a window that appears on every desktop.
    constexpr uint32_t allDesktops = 0xFFFFFFFF;
    // Waits until the server has handled the request. The result is null on success, and free()
    // accepts that; an error, such as for a window that is gone, is dropped.
    std::free(xcb_request_check(m_connection, xcb_ewmh_set_wm_desktop_checked(&m_ewmh, window, allDesktops)));
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = m_ewmh._NET_WM_DESKTOP;
    message.data.data32[0] = allDesktops;
    message.data.data32[1] = XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL;
    // Window managers select these substructure events on the root window, so a message sent there
    // with this mask reaches them.
    std::free(xcb_request_check(
        m_connection,
        xcb_send_event_checked(m_connection, 0, m_root,
                               XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                               reinterpret_cast<const char*>(&message))));
}

X11Connection* X11Connection::forThisProcess() {
    // Opened once, on the first call. If that fails, nullptr is the answer for the rest of the
    // process, even if a display turns up later. The static keeps ownership, so callers must not
    // delete the pointer.
    static const std::unique_ptr<X11Connection> connection = open();
    return connection.get();
}

// Looks for _NET_ACTIVE_WINDOW among the features the window manager announces on the root window.
// With no window manager the property is normally missing and the answer is false.
bool X11Connection::windowManagerActivates() {
    xcb_ewmh_get_atoms_reply_t supported;
    xcb_generic_error_t* error = nullptr;
    bool activates = false;
    if (xcb_ewmh_get_supported_reply(&m_ewmh, xcb_ewmh_get_supported(&m_ewmh, m_screenNumber), &supported,
                                     &error) != 0) {
        activates = containsAtom(supported, m_ewmh._NET_ACTIVE_WINDOW);
        xcb_ewmh_get_atoms_reply_wipe(&supported);
    }
    std::free(error);
    return activates;
}

void X11Connection::activateWindow(xcb_window_t window) {
    if (windowManagerActivates()) {
        // As a pager asks: a window manager that keeps programs from stealing the focus lets this through.
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = m_ewmh._NET_ACTIVE_WINDOW;
        message.data.data32[0] = XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER;
        message.data.data32[1] = XCB_CURRENT_TIME;
        std::free(xcb_request_check(
            m_connection,
            xcb_send_event_checked(m_connection, 0, m_root,
                                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                                   reinterpret_cast<const char*>(&message))));
    } else {
        // Nobody would act on a message here, so the focus is set directly. The server refuses
        // this for a window that is not viewable; that error is dropped and the caller is not
        // told.
        std::free(xcb_request_check(m_connection,
                                    xcb_set_input_focus_checked(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT,
                                                                window, XCB_CURRENT_TIME)));
    }
}

// Chooses by map state: a mapped window's state belongs to the window manager, which has to be
// asked, while an unmapped window's property is written here. A window that no longer exists is
// left alone.
void X11Connection::setSkipsTaskbar(xcb_window_t window, bool skips) {
    xcb_generic_error_t* error = nullptr;
    XcbPointer<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, window), &error));
    std::free(error);
    if (!attributes) {
        return;
    }
    const xcb_atom_t skipTaskbar = m_ewmh._NET_WM_STATE_SKIP_TASKBAR;
    if (attributes->map_state != XCB_MAP_STATE_UNMAPPED) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = m_ewmh._NET_WM_STATE;
        message.data.data32[0] = skips ? XCB_EWMH_WM_STATE_ADD : XCB_EWMH_WM_STATE_REMOVE;
        // data32[2] stays 0 from the initialisation, which says that there is no second state to
        // change.
        message.data.data32[1] = skipTaskbar;
        message.data.data32[3] = XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL;
        error =
            xcb_request_check(m_connection, xcb_send_event_checked(m_connection, 0, m_root,
                                                                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY |
                                                                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                                                                   reinterpret_cast<const char*>(&message)));
        std::free(error);
        return;
    }
    // The write below replaces the whole property, so the other states are read first and kept.
    QList<xcb_atom_t> states;
    xcb_ewmh_get_atoms_reply_t atoms;
    error = nullptr;
    if (xcb_ewmh_get_wm_state_reply(&m_ewmh, xcb_ewmh_get_wm_state(&m_ewmh, window), &atoms, &error) != 0) {
        for (uint32_t i = 0; i < atoms.atoms_len; ++i) {
            states.append(atoms.atoms[i]);
        }
        xcb_ewmh_get_atoms_reply_wipe(&atoms);
    }
    std::free(error);
    // Removing before adding keeps the atom from appearing twice. With one other state set, skips
    // gives that state plus this atom however often it is called, and without skips only the other
    // state remains.
    states.removeAll(skipTaskbar);
    if (skips) {
        states.append(skipTaskbar);
    }
    // Checked, so the property is in place before the toolkit maps the window and reads it back.
    error = xcb_request_check(
        m_connection,
        xcb_ewmh_set_wm_state_checked(&m_ewmh, window, static_cast<uint32_t>(states.size()), states.data()));
    std::free(error);
}

} // namespace Platform
