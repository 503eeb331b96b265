/*
 * Tests, shortens, cleans and converts text, with no state kept between calls beyond constants.
 * Functions that cut at a character count, or treat the first character apart, take their offsets
 * from one list of grapheme boundaries, so a letter and its combining marks stay together. Making
 * a line displayable first replaces single code units without changing the length, and only then
 * shortens the result.
 */
#include "StringExtensions.h"

#include <algorithm>

#include <QCryptographicHash>
#include <QList>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QUrl>

namespace {

const QString ellipsis = QStringLiteral("…");

// Offsets where user-perceived characters begin, followed by the text's length.
QList<qsizetype> graphemeBoundaries(const QString& text) {
    // The list has one entry more than the text has characters: "ab" gives 0, 1, 2 and an empty
    // text gives just 0. Callers rely on this when they subtract one to get the length.
    QList<qsizetype> boundaries{0};
    if (text.isEmpty()) {
        return boundaries;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype next = finder.toNextBoundary(); next != -1; next = finder.toNextBoundary()) {
        boundaries.append(next);
    }
    return boundaries;
}

// What stands for a control character on screen; the character itself when it is none.
char16_t visibleForm(char16_t unit) {
    constexpr char16_t replacement = u'\uFFFD';
    // Tabs and line breaks are picked out first, or the range check for controls below would turn
    // most of them into symbols instead of a space.
    switch (unit) {
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case u'\u0085':
    case u'\u2028':
    case u'\u2029':
        return u' ';
    case u'\u007F':
        return u'\u2421';
    case u'\uFFFE':
    case u'\uFFFF':
        return replacement;
    default:
        break;
    }
    // For example, escape, 0x1B, becomes 0x241B.
    if (unit < 0x20) {
        // The Control Pictures block holds one symbol for each C0 control, in the same order.
        return static_cast<char16_t>(0x2400 + unit);
    }
    if ((unit >= 0x80 && unit < 0xA0) || (unit >= 0xFDD0 && unit <= 0xFDEF)) {
        return replacement;
    }
    return unit;
}

} // namespace

bool isBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

bool isNotBlank(const QString& text) {
    return !isBlank(text);
}

bool isValidURL(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) {
        return false;
    }
    // QUrl lower-cases the scheme; it counts only as written.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0 || QStringView(text).left(colon) != url.scheme()) {
        return false;
    }
    // A file URL needs no host, unlike the web schemes below.
    if (url.scheme() == QStringLiteral("file")) {
        return true;
    }
    return (url.scheme() == QStringLiteral("http") || url.scheme() == QStringLiteral("https")) &&
           !url.host().isEmpty();
}

QString truncatedInMiddle(const QString& text, qsizetype maxLength) {
    if (maxLength < 1) {
        return ellipsis;
    }
    const QList<qsizetype> boundaries = graphemeBoundaries(text);
    const qsizetype length = boundaries.size() - 1;
    if (length < maxLength) {
        return text;
    }
    // One place goes to the ellipsis and the rest is halved, rounding down. Ten characters
    // "abcdefghij" with a limit of 6 give half = 2 and "ab…ij", five characters in all. With a
    // limit of 1 or 2 half is 0 and only the ellipsis is left.
    const qsizetype half = (maxLength - 1) / 2;
    return text.left(boundaries[half]) + ellipsis + text.mid(boundaries[length - half]);
}

QString displayableLine(const QString& text, qsizetype maxLength) {
    // The buffer starts uninitialised, so each pass of the loop must write its own index.
    QString shown(text.size(), Qt::Uninitialized);
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar unit = text.at(index);
        // The halves of a valid surrogate pair are copied unchanged, each checked against its
        // neighbour. A half without its partner is not a character and becomes U+FFFD.
        const bool pairsWithNext =
            unit.isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate();
        const bool pairsWithPrevious =
            unit.isLowSurrogate() && index > 0 && text.at(index - 1).isHighSurrogate();
        if (unit.isSurrogate() && !pairsWithNext && !pairsWithPrevious) {
            shown[index] = QChar(u'\uFFFD');
        } else {
            shown[index] = QChar(visibleForm(unit.unicode()));
        }
    }
    // Fewer code units than the limit are fewer characters too: most texts need no character count.
    return shown.size() < maxLength ? shown : truncatedInMiddle(shown, maxLength);
}

QString trimmingLeadingWhitespace(const QString& text) {
    // A character counts as white space by its first code point, so a space carrying a combining mark goes
    // too.
    const QList<qsizetype> boundaries = graphemeBoundaries(text);
    qsizetype start = 0;
    // The last boundary is the text's length, where there is no character to read, so the loop
    // stops one entry before it.
    for (qsizetype index = 0; index + 1 < boundaries.size() && text.at(boundaries[index]).isSpace();
         ++index) {
        start = boundaries[index + 1];
    }
    return text.mid(start);
}

QString trimmingTrailingWhitespace(const QString& text) {
    qsizetype end = text.size();
    // This goes by code units, not by whole characters: a final space carrying a combining mark
    // stays, because the last unit is the mark.
    while (end > 0 && text.at(end - 1).isSpace()) {
        --end;
    }
    return text.left(end);
}

bool boolValue(const QString& text) {
    // "TRUE" and "True" count as true; anything else is false, including "1", "yes" and "true"
    // with a space around it.
    return text.toLower() == QStringLiteral("true");
}

std::optional<QDateTime> iso8601Date(const QString& text) {
    // The fraction of a second and the zone are both required: "2024-01-02T03:04:05Z" does not
    // match, while "2024-01-02T03:04:05.0Z" does.
    static const QRegularExpression internetDateTime(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})\\.(\\d+)(Z|([+-])(\\d{2}):(\\d{2}))$"));
    const QRegularExpressionMatch match = internetDateTime.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const auto number = [&](int group) { return match.capturedView(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    // Milliseconds are the precision kept; further digits are dropped.
    const int milliseconds =
        match.capturedView(7).left(3).toString().leftJustified(3, QLatin1Char('0')).toInt();
    // A fraction of "5" was padded to 500 milliseconds and "123456" cut to 123. The pattern checks
    // only the number of digits, so month 13 or second 60 is caught by the validity test that
    // follows.
    const QTime time(number(4), number(5), number(6), milliseconds);
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    int offsetSeconds = 0;
    if (match.capturedView(8) != QStringLiteral("Z")) {
        const int hours = number(10);
        const int minutes = number(11);
        if (hours > 23 || minutes > 59) {
            return std::nullopt;
        }
        // "+05:30" gives 330 minutes, or 19800 seconds, and "-05:30" gives -19800. Converting to
        // UTC subtracts the offset, so 12:00 at +05:30 becomes 06:30.
        offsetSeconds = (hours * 60 + minutes) * 60 * (match.capturedView(9) == QStringLiteral("-") ? -1 : 1);
    }
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toUTC();
}

QString sha256(const QString& text) {
    // The digest is taken over the UTF-8 bytes and written as 64 lower-case hexadecimal digits.
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString capitalizingFirstLetter(const QString& text) {
    const QList<qsizetype> boundaries = graphemeBoundaries(text);
    // An empty text has the single boundary 0, so there would be no boundaries[1] to read below.
    if (boundaries.size() < 2) {
        return text;
    }
    // Upper-casing can lengthen the first character, as "ß" becomes "SS", so the remainder is cut
    // from the original text by its own boundary.
    return text.left(boundaries[1]).toUpper() + text.mid(boundaries[1]);
}
