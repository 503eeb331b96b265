#include "ViewEngine.h"

#include <QCoreApplication>
#include <QIcon>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickStyle>

#include "DesktopUI/Qml/DesktopPalette.h"
#include "DesktopUI/Qml/SlicedIncubation.h"
#include "DesktopUI/Qml/SymbolImageProvider.h"
#include "Plinth/Diagnosing/Log.h"

QUILLET_LOG_COMPONENT("ViewEngine")

namespace {

QPointer<QQmlEngine>& sharedEngine() {
    static QPointer<QQmlEngine> engine;
    return engine;
}

} // namespace

QQmlEngine& ViewEngine::shared() {
    QPointer<QQmlEngine>& engine = sharedEngine();
    if (!engine) {
        // Logged so a start can be checked to have loaded no QML: only a window creates the engine.
        QLOG_INFO(QStringLiteral("Creating the QML engine"));
        // Owned by the application object: it ends with it, not later among the static objects.
        engine = new QQmlEngine(QCoreApplication::instance());
        prepare(*engine);
    }
    return *engine;
}

bool ViewEngine::exists() {
    return !sharedEngine().isNull();
}

void ViewEngine::reset() {
    delete sharedEngine().data();
}

void ViewEngine::prepare(QQmlEngine& engine) {
    // Static modules keep their qmldir files in the resources under this prefix.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    if (QQuickStyle::name().isEmpty()) {
        QQuickStyle::setStyle(QStringLiteral("Fusion"));
    }
    // The Fusion controls keep light colours of their own: every window is given the desktop's palette.
    DesktopPalette::apply();
    // Sessions without a desktop's icon theme (a bare X server, offscreen) still find the common icons.
    if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor")) {
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    }
    // Before any window offers its own, which would incubate only while that window draws frames.
    if (engine.incubationController() == nullptr) {
        engine.setIncubationController(new SlicedIncubation(&engine));
    }
    if (engine.imageProvider(SymbolImageProvider::providerId()) == nullptr) {
        engine.addImageProvider(SymbolImageProvider::providerId(), new SymbolImageProvider);
    }
}
