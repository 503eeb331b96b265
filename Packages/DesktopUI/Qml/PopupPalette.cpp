#include "PopupPalette.h"

#include <QCoreApplication>
#include <QEvent>

#include "DesktopUI/Qml/DesktopPalette.h"

void PopupPalette::componentComplete() {
    if (parent() == nullptr) {
        return;
    }
    DesktopPalette::applyTo(*parent());
    QCoreApplication::instance()->installEventFilter(this);
}

bool PopupPalette::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange &&
        parent() != nullptr) {
        DesktopPalette::applyTo(*parent());
    }
    return false;
}
