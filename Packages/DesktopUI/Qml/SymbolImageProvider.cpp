/*
 * Turns an image id into a pixmap in three steps: the id is split into a symbol name and an
 * optional colour, the icon theme is tried under each name the symbol table lists, and the bundled
 * drawing is used if that gave no pixmap. Tinting is applied to bundled drawings and to theme
 * icons found to have one colour.
 */
#include "SymbolImageProvider.h"

#include <cstdlib>
#include <optional>

#include <QColor>
#include <QIcon>
#include <QMutex>
#include <QPainter>
#include <QSet>
#include <QUrlQuery>

#include "DesktopUI/Qml/SymbolNames.h"
#include "Platform/UnifiedLog/UnifiedLog.h"

namespace {

constexpr int defaultSide = 64;

// The set lasts for the life of the process and is shared by all callers, so the mutex covers both
// the lookup and the insertion.
void logMissingOnce(const QString& systemName) {
    static QMutex mutex;
    static QSet<QString> logged;
    QMutexLocker lock(&mutex);
    if (!logged.contains(systemName)) {
        logged.insert(systemName);
        Platform::UnifiedLog::write("SymbolImageProvider", Platform::UnifiedLog::Level::Error,
                                    QStringLiteral("No icon for the symbol ") + systemName);
    }
}

QPixmap tinted(const QPixmap& glyph, const QColor& color) {
    QPixmap result = glyph;
    QPainter painter(&result);
    // SourceIn keeps the glyph's alpha and replaces its colour, so soft edges survive the fill.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), color);
    return result;
}

// Symbolic icons are drawn in one colour (with soft edges); full-colour icons are not.
bool isSingleColoured(const QPixmap& pixmap) {
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    std::optional<QColor> first;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            // Pixels less than half opaque are skipped, as blended edges may have unreliable
            // colours.
            if (colour.alpha() < 128) {
                continue;
            }
            if (!first) {
                first = colour;
            } else if (std::abs(colour.red() - first->red()) > 24 ||
                       std::abs(colour.green() - first->green()) > 24 ||
                       std::abs(colour.blue() - first->blue()) > 24) {
                return false;
            }
        }
    }
    // An image with no pixel opaque enough to count also ends here as single-coloured.
    return true;
}

} // namespace

SymbolImageProvider::SymbolImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Pixmap) {}

QString SymbolImageProvider::providerId() {
    return QStringLiteral("symbol");
}

QPixmap SymbolImageProvider::requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) {
    const qsizetype queryStart = id.indexOf(QLatin1Char('?'));
    // Without a question mark queryStart is -1, and left(-1) returns the whole id.
    const QString systemName = id.left(queryStart);
    const QString colorHex = queryStart < 0
                                 ? QString()
                                 : QUrlQuery(id.mid(queryStart + 1)).queryItemValue(QStringLiteral("color"));
    // The id carries the colour without its hash sign: "trash?color=ff0000" gives "#ff0000". A
    // missing or malformed colour is invalid and becomes black below.
    const QColor color(colorHex.isEmpty() ? QString() : QLatin1Char('#') + colorHex);
    // Width and height default separately, so a request of 0 by 20 becomes 64 by 20.
    const QSize side(requestedSize.width() > 0 ? requestedSize.width() : defaultSide,
                     requestedSize.height() > 0 ? requestedSize.height() : defaultSide);

    // Symbolic theme icons are single-coloured like the symbols they stand for, so they take the text
    // colour as our own drawings do; full-colour theme icons are drawn as the theme made them. (A theme
    // without the symbolic form answers with the plain one.)
    const QColor tint = color.isValid() ? color : QColor(Qt::black);
    QPixmap pixmap;
    for (const QString& themeName : SymbolNames::themeNames(systemName)) {
        const QIcon icon = QIcon::fromTheme(themeName + QStringLiteral("-symbolic"));
        if (!icon.isNull()) {
            pixmap = icon.pixmap(side);
            if (isSingleColoured(pixmap)) {
                pixmap = tinted(pixmap, tint);
            }
            // The first name the theme knows wins, even if its icon is full-coloured and stays
            // untinted.
            break;
        }
    }
    if (pixmap.isNull()) {
        QString file = SymbolNames::fallbackFile(systemName);
        if (file.isEmpty()) {
            logMissingOnce(systemName);
            file = SymbolNames::fallbackFile(SymbolNames::missingSymbolName());
        }
        pixmap = tinted(QIcon(file).pixmap(side), tint);
    }
    // Reports the size really produced, which can be smaller than the one asked for.
    if (size != nullptr) {
        *size = pixmap.size();
    }
    return pixmap;
}
