#pragma once

#include <functional>

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QVariantMap>

class QObject;

// The views quillet-screens draws, each in its named states.
struct Screen {
    QString view;
    QString state;
    // A height of 0: as tall as the view wants, as a window that follows its content.
    QSize size;
    QByteArray qml;
    // The root's initial properties, such as a feature's model; objects it makes belong to `owner`.
    std::function<QVariantMap(QObject* owner)> properties = {};

    QString fileName() const { return view + QStringLiteral("--") + state + QStringLiteral(".png"); }
};

class ScreenCatalogue {
public:
    ScreenCatalogue() = delete;

    static QList<Screen> all();
};
