// The reference of the panel's show in the editor benchmark: a minimal Qt Quick window that shows while the
// X window given in front is active (the root window's _NET_ACTIVE_WINDOW) and hides otherwise, as the panel
// follows the editor. It shows WAIT_MS after the activation, the wait the panel's design puts between the
// editor's activation and its first read of the editor, so the two are compared on the work beyond it. Its
// QML engine and window are made at the first show, as the panel's are.
// Usage: quillet_panel_reference_window WINDOW_ID WAIT_MS   Exits 1 without an X display.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

namespace {

const QByteArray scene = R"(
import QtQuick
import QtQuick.Controls.Fusion

Window {
    title: "Reference panel"
    width: 320
    height: 400
    Column {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8
        Label { text: "Tags" }
        Button { text: "Add" }
    }
}
)";

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    xcb_atom_t atom = XCB_ATOM_NONE;
    if (reply) {
        atom = reply->atom;
    }
    std::free(reply);
    return atom;
}

class ActiveWindowFollower : public QAbstractNativeEventFilter {
public:
    ActiveWindowFollower(xcb_connection_t* connection, xcb_window_t root, xcb_window_t followed, int waitMs)
        : m_connection(connection)
        , m_root(root)
        , m_followed(followed)
        , m_activeWindowAtom(internAtom(connection, "_NET_ACTIVE_WINDOW")) {
        m_showAfterWait.setSingleShot(true);
        m_showAfterWait.setInterval(waitMs);
        QObject::connect(&m_showAfterWait, &QTimer::timeout, [this] { follow(true); });
    }

    bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override {
        const auto* event = static_cast<xcb_generic_event_t*>(message);
        if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY) {
            return false;
        }
        const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
        if (change->window == m_root && change->atom == m_activeWindowAtom) {
            if (activeWindow() == m_followed) {
                m_showAfterWait.start();
            } else {
                m_showAfterWait.stop();
                follow(false);
            }
        }
        return false;
    }

private:
    xcb_window_t activeWindow() const {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, m_root, m_activeWindowAtom, XCB_ATOM_WINDOW, 0, 1), nullptr);
        xcb_window_t window = XCB_WINDOW_NONE;
        if (reply && xcb_get_property_value_length(reply) == 4) {
            window = *static_cast<xcb_window_t*>(xcb_get_property_value(reply));
        }
        std::free(reply);
        return window;
    }

    void follow(bool show) {
        if (show && !m_engine) {
            m_engine = std::make_unique<QQmlApplicationEngine>();
            m_engine->loadData(scene);
            m_window = m_engine->rootObjects().isEmpty()
                           ? nullptr
                           : qobject_cast<QQuickWindow*>(m_engine->rootObjects().constFirst());
            if (!m_window) {
                std::fprintf(stderr, "reference window: the scene did not load\n");
                std::exit(1);
            }
        }
        if (m_window) {
            m_window->setVisible(show);
        }
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    xcb_window_t m_followed;
    xcb_atom_t m_activeWindowAtom;
    QTimer m_showAfterWait;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow* m_window = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    auto* x11 = application.nativeInterface<QNativeInterface::QX11Application>();
    if (argc != 3 || !x11) {
        std::fprintf(stderr, "usage, on an X display: quillet_panel_reference_window WINDOW_ID WAIT_MS\n");
        return 1;
    }
    xcb_connection_t* connection = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // Qt watches the root window's properties already; the changes reach the filter.
    ActiveWindowFollower follower(
        connection, root, static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0)), std::atoi(argv[2]));
    application.installNativeEventFilter(&follower);
    return application.exec();
}
