#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The colours of links in the application's palette, for views that draw links with plain text items,
// which have no palette of their own (SystemPalette has no link colours). Main thread.
class LinkColours : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // As colour names ("#rrggbb"), which every colour property of QML takes.
    Q_PROPERTY(QString link READ linkName NOTIFY changed)
    Q_PROPERTY(QString linkVisited READ linkVisitedName NOTIFY changed)

public:
    explicit LinkColours(QObject* parent = nullptr);

    static QColor link();
    static QColor linkVisited();
    static QString linkName() { return link().name(QColor::HexArgb); }
    static QString linkVisitedName() { return linkVisited().name(QColor::HexArgb); }

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
