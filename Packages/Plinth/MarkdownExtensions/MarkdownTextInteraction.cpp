/*
 * Filters the events of its QObject parent from the moment QML completes it. Shortcut candidates
 * are settled first, then mouse presses; an event held back is both ignored and reported as
 * filtered.
 */
#include "MarkdownTextInteraction.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {

bool isPress(const QEvent* event) {
    return event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
}

bool isLinkAt(QObject* textEdit, QPointF position) {
    QString link;
    QMetaObject::invokeMethod(textEdit, "linkAt", Q_RETURN_ARG(QString, link), Q_ARG(qreal, position.x()),
                              Q_ARG(qreal, position.y()));
    return !link.isEmpty();
}

} // namespace

void MarkdownTextInteraction::componentComplete() {
    if (parent() != nullptr) {
        parent()->installEventFilter(this);
    }
}

bool MarkdownTextInteraction::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // These two go through to the text edit, which can claim them for itself.
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) {
            return false;
        }
        // Declined, so the shortcut runs.
        event->ignore();
        return true;
    }
    // The press test comes first: it makes the cast to a mouse event valid.
    if (isPress(event) && !watched->property("selectByMouse").toBool() &&
        !isLinkAt(watched, static_cast<QMouseEvent*>(event)->position())) {
        // Not accepted, so the press goes on to the items below.
        event->ignore();
        return true;
    }
    return false;
}
