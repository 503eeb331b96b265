/*
 * Installs itself as event filter on its QObject parent once QML has finished building it, then
 * asks that parent's linkAt whether a mouse press hit a link, and withholds the press when it did
 * not.
 */
#include "MarkdownPressPassThrough.h"

#include <QMouseEvent>

void MarkdownPressPassThrough::componentComplete() {
    if (parent() != nullptr) {
        parent()->installEventFilter(this);
    }
}

bool MarkdownPressPassThrough::eventFilter(QObject* watched, QEvent* event) {
    if (!m_active ||
        (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)) {
        return false;
    }
    const QPointF position = static_cast<QMouseEvent*>(event)->position();
    QString link;
    QMetaObject::invokeMethod(watched, "linkAt", Q_RETURN_ARG(QString, link), Q_ARG(qreal, position.x()),
                              Q_ARG(qreal, position.y()));
    if (!link.isEmpty()) {
        return false;
    }
    // Not accepted, so the press goes on to the items below.
    event->ignore();
    // True keeps the press from the watched item itself.
    return true;
}
