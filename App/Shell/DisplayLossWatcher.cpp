/*
 * Watches the socket of Qt's own X connection and reports when that connection has failed. The
 * constructor borrows the connection and sets up the notifier; check() then tells ordinary traffic
 * from a failure, and only the latter leads to displayLost.
 */
#include "DisplayLossWatcher.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include "Plinth/Diagnosing/Log.h"

QUILLET_LOG_COMPONENT("DisplayLossWatcher")

namespace {

xcb_connection_t* applicationConnection() {
    // Null without an application object, or on a platform other than X11.
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

} // namespace

DisplayLossWatcher::DisplayLossWatcher(QObject* parent)
    : QObject(parent) {
    xcb_connection_t* connection = applicationConnection();
    if (connection == nullptr) {
        return;
    }
    m_connection = connection;
    // Readable whenever the display sends something, which Qt's own reader takes; at the end, for good.
    m_notifier =
        std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &DisplayLossWatcher::check);
}

DisplayLossWatcher::~DisplayLossWatcher() = default;

void DisplayLossWatcher::check() {
    if (xcb_connection_has_error(static_cast<xcb_connection_t*>(m_connection)) == 0) {
        return;
    }
    // A broken socket stays readable, so the notifier would otherwise fire again on every turn of
    // the event loop.
    m_notifier->setEnabled(false);
    QLOG_INFO(QStringLiteral("The X display went away"));
    emit displayLost();
}
