#include "TrayHostWatcher.h"

#include <cstdlib>

#include <xcb/xcb.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusServiceWatcher>
#include <QSocketNotifier>

namespace Platform {

namespace {

const QString statusNotifierWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");

xcb_atom_t internAtom(xcb_connection_t* connection, const QByteArray& name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, name.size(), name.constData()), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

xcb_window_t selectionOwner(xcb_connection_t* connection, xcb_atom_t selection) {
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const xcb_window_t owner = reply ? reply->owner : 0;
    std::free(reply);
    return owner;
}

void watchStructure(xcb_connection_t* connection, xcb_window_t window) {
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
}

} // namespace

// A connection of our own to the display, so that the events we select on the root and on the tray's
// window leave the toolkit's own selection alone.
struct TrayHostWatcher::XTray {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t selection = XCB_ATOM_NONE;
    xcb_atom_t manager = XCB_ATOM_NONE;
    xcb_window_t owner = 0;

    ~XTray() { xcb_disconnect(connection); }
};

TrayHostWatcher::TrayHostWatcher(QObject* parent)
    : QObject(parent) {
    int screenNumber = 0;
    xcb_connection_t* connection =
        qEnvironmentVariableIsEmpty("DISPLAY") ? nullptr : xcb_connect(nullptr, &screenNumber);
    if (connection && !xcb_connection_has_error(connection)) {
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int index = 0; index < screenNumber && screens.rem > 0; ++index) {
            xcb_screen_next(&screens);
        }
        m_x = std::make_unique<XTray>();
        m_x->connection = connection;
        m_x->root = screens.data->root;
        m_x->selection = internAtom(connection, "_NET_SYSTEM_TRAY_S" + QByteArray::number(screenNumber));
        m_x->manager = internAtom(connection, "MANAGER");
        // A new tray announces itself to the root with a MANAGER message.
        watchStructure(connection, m_x->root);
        xcb_flush(connection);
        m_xNotifier =
            std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection), QSocketNotifier::Read);
        connect(m_xNotifier.get(), &QSocketNotifier::activated, this, &TrayHostWatcher::readXEvents);
    } else if (connection) {
        xcb_disconnect(connection);
    }
    m_busWatcher = std::make_unique<QDBusServiceWatcher>(statusNotifierWatcher, QDBusConnection::sessionBus(),
                                                         QDBusServiceWatcher::WatchForRegistration |
                                                             QDBusServiceWatcher::WatchForUnregistration);
    connect(m_busWatcher.get(), &QDBusServiceWatcher::serviceRegistered, this, &TrayHostWatcher::recheck);
    connect(m_busWatcher.get(), &QDBusServiceWatcher::serviceUnregistered, this, &TrayHostWatcher::recheck);
    m_available = lookForHost();
}

TrayHostWatcher::~TrayHostWatcher() = default;

bool TrayHostWatcher::hasStatusNotifierHost() const {
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (!bus || !bus->isServiceRegistered(statusNotifierWatcher)) {
        return false;
    }
    QDBusInterface watcher(statusNotifierWatcher, QStringLiteral("/StatusNotifierWatcher"),
                           statusNotifierWatcher);
    return watcher.property("IsStatusNotifierHostRegistered").toBool();
}

bool TrayHostWatcher::hasXTray() {
    if (!m_x || m_x->selection == XCB_ATOM_NONE) {
        return false;
    }
    // The tray's window goes when the tray goes, so it is watched. A tray that went between the question
    // and the watch would never be heard of again (there is no window left to watch), so the question is
    // asked once more after the watch: the server answers it after the watch is in place, or refused.
    xcb_window_t owner = selectionOwner(m_x->connection, m_x->selection);
    while (owner != 0) {
        watchStructure(m_x->connection, owner);
        const xcb_window_t confirmed = selectionOwner(m_x->connection, m_x->selection);
        if (confirmed == owner) {
            break;
        }
        owner = confirmed;
    }
    m_x->owner = owner;
    return owner != 0;
}

// Our own questions to the display can bring its events along, which the connection's notifier will not
// tell of again: they are read after each round of questions, and asked about again while they matter.
bool TrayHostWatcher::lookForHost() {
    bool available = hasXTray() || hasStatusNotifierHost();
    while (takeXTrayEvents()) {
        available = hasXTray() || hasStatusNotifierHost();
    }
    return available;
}

void TrayHostWatcher::recheck() {
    const bool available = lookForHost();
    if (available != m_available) {
        m_available = available;
        emit availabilityChanged(available);
    }
}

void TrayHostWatcher::readXEvents() {
    if (takeXTrayEvents()) {
        recheck();
    }
}

bool TrayHostWatcher::takeXTrayEvents() {
    if (!m_x) {
        return false;
    }
    bool changed = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_x->connection)) {
        switch (event->response_type & ~0x80) {
        case XCB_CLIENT_MESSAGE: {
            const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            changed |= message->type == m_x->manager && message->data.data32[1] == m_x->selection;
            break;
        }
        case XCB_DESTROY_NOTIFY:
            changed |= reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window == m_x->owner;
            break;
        default:
            break;
        }
        std::free(event);
    }
    if (xcb_connection_has_error(m_x->connection)) {
        // The display went away: no X tray any more, and nothing more to read.
        m_xNotifier.reset();
        m_x.reset();
        changed = true;
    }
    return changed;
}

} // namespace Platform
