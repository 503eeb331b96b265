#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

// The views quillet-screens draws, each in its named states.
struct Screen {
    QString view;
    QString state;
    QSize size;
    QByteArray qml;

    QString fileName() const { return view + QStringLiteral("--") + state + QStringLiteral(".png"); }
};

class ScreenCatalogue {
public:
    ScreenCatalogue() = delete;

    static QList<Screen> all();
};
