#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class AboutPageModel;

// Where the About page gets its model when the window builds it with no arguments.
class AboutPages : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The application's: Info.plist's addresses and the diagnostics report; owned by owner.
    Q_INVOKABLE static AboutPageModel* livePage(QObject* owner);
};
