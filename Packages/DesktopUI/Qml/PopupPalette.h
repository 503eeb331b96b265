#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

// Gives the menu it is declared in the application's palette, every group and role,
// as every window has it, and again whenever the application's palette changes. Qt Quick Controls popups
// take neither the window's palette nor a copy of a control's: without it they draw the style's own light
// colours on a dark desktop. Put it inside the menu. A dialog's frame does not follow it in Qt 6.4: its
// title and buttons stay light while its text turns light, so dialogs keep the style's colours. Main thread.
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
};
