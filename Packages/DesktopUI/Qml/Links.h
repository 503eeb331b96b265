#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The one way a view opens an address: through the shared URL opener, so tests record it and nothing
// else hands addresses to the desktop.
class Links : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Relative and empty addresses have no handler to go to; they are logged and dropped.
    Q_INVOKABLE void open(const QUrl& url) const;
};
