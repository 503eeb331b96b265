#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// Where a RefLink goes: its address with the query item ref=<bundle identifier> after the address's own
// items, so the site knows the visit came from Quillet.
class RefLinks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // An empty URL when the text is not an absolute address: the link then opens nothing.
    Q_INVOKABLE static QUrl destination(const QString& address);
};
