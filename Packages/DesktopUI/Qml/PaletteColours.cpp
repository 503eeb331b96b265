/*
 * Colours are computed from the application's current palette at each call, so nothing is cached
 * and a palette change only needs to be signalled.
 */
#include "PaletteColours.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

#include "DesktopUI/Qml/DesktopPalette.h"

PaletteColours::PaletteColours(QObject* parent)
    : QObject(parent) {
    QCoreApplication::instance()->installEventFilter(this);
}

QColor PaletteColours::error() {
    // The tint is passed along so that the red stays readable on it too.
    return DesktopPalette::readableOn(QGuiApplication::palette(), QPalette::Active, QColor(Qt::red),
                                      {errorBackground()});
}

QColor PaletteColours::errorBackground() {
    // Alpha 26 of 255 is about a tenth: over white it gives 255, 229, 229.
    return QColor(255, 0, 0, 26);
}

bool PaletteColours::isDark() {
    return DesktopPalette::isDark(QGuiApplication::palette());
}

bool PaletteColours::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) {
        emit changed();
    }
    return false;
}
