#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

// Follows the item that holds a window's keyboard focus. Its target is the control the focus ring goes
// around: none for a text field (its cursor shows the focus), a menu entry (the menu highlights it), a
// control the pointer focused or an item Tab does not stop at; each new target is scrolled into sight in
// every scroll view that holds it.
// Main thread.
class FocusTracker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(QQuickItem* target READ target NOTIFY targetChanged)

public:
    // Room kept between a control scrolled into sight and the scroll view's edge.
    static constexpr qreal scrollMargin = 8;

    explicit FocusTracker(QObject* parent = nullptr);

    QQuickWindow* window() const { return m_window; }
    void setWindow(QQuickWindow* window);
    QQuickItem* target() const { return m_target; }

    // Whether the focus item shows a focus ring.
    static bool showsRing(const QQuickItem* item);
    // Scrolls each scroll view (a Flickable) around the item, innermost first, just far enough that the
    // item and the margin around it are in sight; an item larger than the view shows its top leading edge.
    static void scrollIntoView(QQuickItem* item, qreal margin = scrollMargin);

signals:
    void windowChanged();
    void targetChanged();

private slots:
    void updateTarget();

private:
    void followFocusItem();

    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_focusItem;
    QPointer<QQuickItem> m_target;
    QMetaObject::Connection m_windowConnection;
    QMetaObject::Connection m_visualFocusConnection;
    QMetaObject::Connection m_targetConnection;
};
