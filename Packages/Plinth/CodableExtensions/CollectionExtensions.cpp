/*
 * Joins texts into lines and cuts text into pieces that keep their line feeds.
 */
#include "CollectionExtensions.h"

#include <QRegularExpression>

QString joinedAsLines(const QStringList& lines) {
    return lines.join(QLatin1Char('\n'));
}

QStringList splitIntoLines(const QStringList& texts) {
    // The lazy .+? takes at least one character, so empty text gives no pieces. The dot has to
    // match line feeds too, or one at the start of a piece would be lost.
    static const QRegularExpression piece(QStringLiteral("(.+?(\\n|$))"),
                                          QRegularExpression::DotMatchesEverythingOption);
    QStringList pieces;
    auto matches = piece.globalMatch(texts.join(QString()));
    while (matches.hasNext()) {
        pieces.append(matches.next().captured(1));
    }
    return pieces;
}
