#include "FocusTracker.h"

#include <algorithm>

#include <QMetaProperty>

namespace {

// Controls tell a focus the keyboard gave (Tab, Backtab, a shortcut) from one the pointer gave.
const char* const visualFocusProperty = "visualFocus";

// The new position of one axis of a scroll view, keeping [start, end] (view coordinates) in sight.
qreal scrolled(qreal position, qreal start, qreal end, qreal viewSize, qreal origin, qreal contentSize) {
    qreal wanted = position;
    if (end - start > viewSize || start < 0) {
        wanted = position + start;
    } else if (end > viewSize) {
        wanted = position + end - viewSize;
    }
    const qreal last = origin + std::max<qreal>(0, contentSize - viewSize);
    return std::clamp(wanted, origin, last);
}

} // namespace

FocusTracker::FocusTracker(QObject* parent)
    : QObject(parent) {}

void FocusTracker::setWindow(QQuickWindow* window) {
    if (window == m_window) {
        return;
    }
    disconnect(m_windowConnection);
    m_window = window;
    if (window) {
        m_windowConnection =
            connect(window, &QQuickWindow::activeFocusItemChanged, this, &FocusTracker::followFocusItem);
    }
    emit windowChanged();
    followFocusItem();
}

bool FocusTracker::showsRing(const QQuickItem* item) {
    if (!item || !item->parentItem() || !item->isVisible()) {
        return false;
    }
    if (item->flags().testFlag(QQuickItem::ItemAcceptsInputMethod) || item->inherits("QQuickMenuItem")) {
        return false;
    }
    const QVariant visualFocus = item->property(visualFocusProperty);
    if (visualFocus.isValid()) {
        return visualFocus.toBool();
    }
    // A plain item is a control when Tab reaches it (a link drawn as text); a focus scope left holding the
    // focus after its focused child went (a loader that swapped its page) is none.
    return item->hasActiveFocus() && item->activeFocusOnTab();
}

void FocusTracker::followFocusItem() {
    QQuickItem* focused = m_window ? m_window->activeFocusItem() : nullptr;
    if (focused != m_focusItem) {
        disconnect(m_visualFocusConnection);
        m_focusItem = focused;
        const QMetaObject* type = focused ? focused->metaObject() : nullptr;
        const int index = type ? type->indexOfProperty(visualFocusProperty) : -1;
        if (index >= 0 && type->property(index).hasNotifySignal()) {
            const QMetaMethod update = metaObject()->method(metaObject()->indexOfSlot("updateTarget()"));
            m_visualFocusConnection = connect(focused, type->property(index).notifySignal(), this, update);
        }
    }
    updateTarget();
}

void FocusTracker::updateTarget() {
    QQuickItem* target = showsRing(m_focusItem) ? m_focusItem.data() : nullptr;
    if (target == m_target) {
        return;
    }
    disconnect(m_targetConnection);
    m_target = target;
    if (target) {
        // A control that goes while it has the ring takes nothing with it: the ring comes back to its place.
        m_targetConnection = connect(target, &QObject::destroyed, this, &FocusTracker::targetChanged);
        scrollIntoView(target);
    }
    emit targetChanged();
}

void FocusTracker::scrollIntoView(QQuickItem* item, qreal margin) {
    for (QQuickItem* view = item ? item->parentItem() : nullptr; view; view = view->parentItem()) {
        if (!view->inherits("QQuickFlickable")) {
            continue;
        }
        const QRectF shown =
            item->mapRectToItem(view, item->boundingRect()).adjusted(-margin, -margin, margin, margin);
        const qreal x =
            scrolled(view->property("contentX").toReal(), shown.left(), shown.right(), view->width(),
                     view->property("originX").toReal(), view->property("contentWidth").toReal());
        const qreal y =
            scrolled(view->property("contentY").toReal(), shown.top(), shown.bottom(), view->height(),
                     view->property("originY").toReal(), view->property("contentHeight").toReal());
        view->setProperty("contentX", x);
        view->setProperty("contentY", y);
    }
}
