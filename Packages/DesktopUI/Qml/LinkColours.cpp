/*
 * Link colours are read afresh from the application's palette at each call, and a palette change
 * on the application object is passed on as changed.
 */
#include "LinkColours.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

LinkColours::LinkColours(QObject* parent)
    : QObject(parent) {
    QCoreApplication::instance()->installEventFilter(this);
}

QColor LinkColours::link() {
    return QGuiApplication::palette().color(QPalette::Link);
}

QColor LinkColours::linkVisited() {
    return QGuiApplication::palette().color(QPalette::LinkVisited);
}

bool LinkColours::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees events bound for other objects too, hence the receiver check.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) {
        emit changed();
    }
    return false;
}
