/*
 * Applies one shared choice, m_shown, to windows in two ways. setShown goes through the windows
 * that already have a native handle, while the event filter catches later ones as their surface is
 * created. Both pass the negated value, because m_apply takes "skips the task bar".
 */
#include "TaskbarPresence.h"

#include <QGuiApplication>
#include <QPlatformSurfaceEvent>

namespace Platform {

TaskbarPresence::TaskbarPresence(bool shown, Apply apply, QObject* parent)
    : QObject(parent)
    , m_shown(shown)
    , m_apply(std::move(apply)) {
    // Filtering the application object sees events of every window, so an application must exist
    // before construction.
    QCoreApplication::instance()->installEventFilter(this);
    setShown(shown);
}

void TaskbarPresence::setShown(bool shown) {
    m_shown = shown;
    for (QWindow* window : QGuiApplication::allWindows()) {
        // Calling winId() on a window without a handle would create its native window too early.
        if (isTaskbarWindow(window) && window->handle() != nullptr) {
            m_apply(window->winId(), !m_shown);
        }
    }
}

bool TaskbarPresence::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::PlatformSurface &&
        static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceCreated) {
        auto* window = qobject_cast<QWindow*>(watched);
        if (window != nullptr && isTaskbarWindow(window)) {
            m_apply(window->winId(), !m_shown);
        }
    }
    return QObject::eventFilter(watched, event);
}

// Menus, tool tips, tool palettes and the tray icon's own window never belong in the task bar.
bool TaskbarPresence::isTaskbarWindow(const QWindow* window) {
    const Qt::WindowType type = window->type();
    return window->isTopLevel() && (type == Qt::Window || type == Qt::Dialog);
}

} // namespace Platform
