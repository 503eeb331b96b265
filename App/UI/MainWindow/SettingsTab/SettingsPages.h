#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class SettingsPageModel;

// Where the settings page gets its model when the window builds it with no arguments.
class SettingsPages : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Over the application's settings, hot keys, login item and migration; owned by owner.
    Q_INVOKABLE static SettingsPageModel* livePage(QObject* owner);
};
