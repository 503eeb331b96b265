/*
 * Stores a window frame as four integers in the standard user defaults and reads it back.
 * restore() gives a frame only if the text parses fully and the rectangle meets some screen's
 * available area; otherwise the caller gets none.
 */
#include "WindowFrameAutosave.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

#include "Platform/UserDefaults/UserDefaults.h"

namespace WindowFrameAutosave {

void save(const QString& key, const QRect& frame) {
    Platform::UserDefaults::standard()->set(
        QStringLiteral("%1 %2 %3 %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()),
        key);
}

std::optional<QRect> restore(const QString& key) {
    const auto text = Platform::UserDefaults::standard()->stringForKey(key);
    if (!text) {
        return std::nullopt;
    }
    // Empty parts are kept, so a doubled space makes five parts and the text is refused.
    const QStringList parts = text->split(QLatin1Char(' '));
    if (parts.size() != 4) {
        return std::nullopt;
    }
    int values[4] = {};
    for (int index = 0; index < 4; ++index) {
        bool ok = false;
        // toInt() also fails on a number beyond the range of int.
        values[index] = parts[index].toInt(&ok);
        if (!ok) {
            return std::nullopt;
        }
    }
    const QRect frame(values[0], values[1], values[2], values[3]);
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (frame.width() > 0 && frame.height() > 0 && screen->availableGeometry().intersects(frame)) {
            return frame;
        }
    }
    return std::nullopt;
}

} // namespace WindowFrameAutosave
