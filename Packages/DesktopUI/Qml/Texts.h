#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Texts by dotted key for QML, looked up the same way as everywhere else in the application:
// Texts.text("menuBar.setup.finish", "Finish %1 setup…", "note for translators").arg(name).
class Texts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QString text(const QString& key, const QString& defaultText,
                             const QString& translatorComment = QString()) const;
};
