#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

// Gives the popup (a menu or a dialog) it is declared in the application's palette, every group and role,
// as every window has it, and again whenever the application's palette changes. On Qt 6.4 a Qt Quick
// Controls popup made before its window has the palette, or closed while it changes, keeps the style's own
// light colours, and so do its header, footer and buttons. Put it anywhere inside the popup. Main thread.
class PopupPalette : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

public:
    using QObject::QObject;

    void classBegin() override {}
    void componentComplete() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QObject> m_popup;
};
