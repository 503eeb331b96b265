#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

// Keeps a read-only text edit from taking input it has no use for. While the text cannot be selected with
// the mouse, a press reaches the items under it unless it lands on a link, as on a plain label. While it has
// the focus, keys other than copy and select-all stay the window's shortcuts (Return for its default button).
// Put it inside the text edit.
class MarkdownTextInteraction : public QObject, public QQmlParserStatus {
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
