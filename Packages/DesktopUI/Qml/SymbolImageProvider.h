#pragma once

#include <QQuickImageProvider>

// Serves "image://symbol/<system name>" and "image://symbol/<system name>?color=<rrggbb>": the icon
// theme's icon for the name (its symbolic form first, tinted with the colour), else our bundled drawing,
// tinted too. A name known to neither is drawn as a question mark and logged once.
class SymbolImageProvider : public QQuickImageProvider {
public:
    SymbolImageProvider();

    static QString providerId();

    QPixmap requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) override;
};
