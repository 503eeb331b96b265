#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The colours of links in the application's palette, for views that draw links with plain text items,
// which have no palette of their own (SystemPalette has no link colours). Main thread.
class LinkColours : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor link READ link NOTIFY changed)
    Q_PROPERTY(QColor linkVisited READ linkVisited NOTIFY changed)

public:
    explicit LinkColours(QObject* parent = nullptr);

    static QColor link();
    static QColor linkVisited();

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
