#pragma once

#include <functional>

#include <QObject>
#include <QtQml/qqmlregistration.h>

class AboutPageModel;

// Where the About page gets its model when the window builds it with no arguments, and the one place
// the release-notes window hooks "What's New" into.
class AboutPages : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The application's: Info.plist's addresses and the diagnostics report; owned by owner. Its "What's New"
    // runs the handler set below, and does nothing while none is set (no release notes yet).
    Q_INVOKABLE static AboutPageModel* livePage(QObject* owner);

    // Shows the release notes; the release-notes window sets it at start-up. Main thread.
    static void setWhatsNewHandler(std::function<void()> handler);
};
