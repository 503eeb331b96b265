/*
 * Reads the displays from QGuiApplication on each call and keeps no copy, so a changed layout
 * shows up at the next call. Each screen passes through converted, whose base-class conversion
 * calls back into primaryWindowSystemOrigin and primaryHeight here.
 */
#include "LiveScreens.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace Platform::System {

QList<Screen> LiveScreens::screens() const {
    QList<Screen> result;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) {
        return result;
    }
    // The primary goes in first because callers rely on that order; the loop then skips it so that
    // it is not listed twice.
    result.append(converted(*primary));
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary) {
            result.append(converted(*screen));
        }
    }
    return result;
}

std::optional<Screen> LiveScreens::mainScreen() const {
    // Qt reports a focus window only for this application, so this is null while another program
    // has the focus.
    const QWindow* focused = QGuiApplication::focusWindow();
    const QScreen* screen =
        focused && focused->screen() ? focused->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return std::nullopt;
    }
    return converted(*screen);
}

QPointF LiveScreens::primaryWindowSystemOrigin() const {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? QPointF(primary->geometry().topLeft()) : QPointF();
}

qreal LiveScreens::primaryHeight() const {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry().height() : 0;
}

// With a 1440x900 primary at (1920, 0), the primary's frame lands at (0, 0), while a 1920x1080
// screen at (0, 0) to its left lands at (-1920, -180), since 900 - 0 - 1080 = -180.
Screen LiveScreens::converted(const QScreen& screen) const {
    return {fromWindowSystem(QRectF(screen.geometry())),
            fromWindowSystem(QRectF(screen.availableGeometry()))};
}

} // namespace Platform::System
