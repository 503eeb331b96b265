/*
 * Forwards each call to the application's QClipboard and keeps no state of its own.
 */
#include "LiveGeneralPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace Platform {

void LiveGeneralPasteboard::clearContents() {
    QGuiApplication::clipboard()->clear();
}

void LiveGeneralPasteboard::setString(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

std::optional<QString> LiveGeneralPasteboard::string() const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Contents without text, such as an image alone, give nullopt rather than an empty string.
    if (!data || !data->hasText()) {
        return std::nullopt;
    }
    return data->text();
}

} // namespace Platform
