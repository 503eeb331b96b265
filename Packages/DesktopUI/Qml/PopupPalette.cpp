#include "PopupPalette.h"

#include <QCoreApplication>
#include <QEvent>

#include "DesktopUI/Qml/DesktopPalette.h"

void PopupPalette::componentComplete() {
    // Inside a menu the element's parent is the menu; inside a dialog it is the dialog's content item,
    // whose palette reaches neither the dialog's frame nor its header and footer.
    for (QObject* each = parent(); each != nullptr && m_popup.isNull(); each = each->parent()) {
        if (each->inherits("QQuickPopup")) {
            m_popup = each;
        }
    }
    if (m_popup.isNull()) {
        return;
    }
    DesktopPalette::applyTo(*m_popup);
    QCoreApplication::instance()->installEventFilter(this);
}

bool PopupPalette::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange &&
        !m_popup.isNull()) {
        DesktopPalette::applyTo(*m_popup);
    }
    return false;
}
