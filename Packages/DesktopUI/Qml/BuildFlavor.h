#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Which kind of build is running, for views that differ between development and shipped builds.
class BuildFlavor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isDebug READ isDebug CONSTANT)

public:
    using QObject::QObject;

    static bool isDebug();
};
