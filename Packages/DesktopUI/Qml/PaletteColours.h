#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What views draw that the application's palette has no role for, made readable in whatever palette the
// desktop gives: error text in red, the red tint behind it, and whether the palette is dark, for artwork
// drawn in a light and a dark form. Follows changes of the palette. Main thread.
class PaletteColours : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // As colour names ("#aarrggbb"), which every colour property of QML takes.
    Q_PROPERTY(QString error READ errorName NOTIFY changed)
    Q_PROPERTY(QString errorBackground READ errorBackgroundName NOTIFY changed)
    Q_PROPERTY(bool dark READ isDark NOTIFY changed)

public:
    explicit PaletteColours(QObject* parent = nullptr);

    // Red, as far towards the text colour as it must go to read on the window and fields, with or without
    // errorBackground behind it.
    static QColor error();
    static QColor errorBackground();
    static bool isDark();
    static QString errorName() { return error().name(QColor::HexArgb); }
    static QString errorBackgroundName() { return errorBackground().name(QColor::HexArgb); }

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
