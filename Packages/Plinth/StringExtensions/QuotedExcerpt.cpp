#include "QuotedExcerpt.h"

#include <algorithm>

#include <QTextBoundaryFinder>

namespace {

// A character that could end the quote, start an escape, or break or hide part of the line.
bool needsEscape(char16_t unit) {
    return unit < 0x20 || (unit >= 0x7f && unit <= 0x9f) || unit == u'"' || unit == u'\\' || unit == 0x2028 ||
           unit == 0x2029;
}

QString escaped(QStringView text) {
    QString out;
    out.reserve(text.size() + 2);
    for (const QChar character : text) {
        const char16_t unit = character.unicode();
        if (unit == u'"' || unit == u'\\') {
            out += QLatin1Char('\\');
            out += character;
        } else if (needsEscape(unit)) {
            out += QStringLiteral("\\u%1").arg(static_cast<uint>(unit), 4, 16, QLatin1Char('0'));
        } else {
            out += character;
        }
    }
    return out;
}

// Where the excerpt ends: after `maxLength` characters, or after as many as fit in `maxUnits` code units.
qsizetype excerptEnd(QTextBoundaryFinder& finder, const QString& text, qsizetype maxLength,
                     qsizetype maxUnits, qsizetype* characters) {
    qsizetype end = 0;
    qsizetype counted = 0;
    for (qsizetype next = finder.toNextBoundary(); next != -1; next = finder.toNextBoundary()) {
        if (counted < maxLength && next <= maxUnits) {
            end = next;
        }
        ++counted;
    }
    *characters = counted;
    // One character longer than the whole budget (a letter under thousands of marks) is cut inside, but
    // never between the halves of a surrogate pair.
    if (end == 0 && !text.isEmpty()) {
        end = std::min(text.size(), maxUnits);
        if (end < text.size() && text.at(end).isLowSurrogate()) {
            --end;
        }
    }
    return end;
}

} // namespace

QString quotedExcerpt(const QString& text, qsizetype maxLength) {
    const qsizetype budget = std::max<qsizetype>(maxLength, 1);
    const qsizetype maxUnits = 4 * budget;
    if (text.size() <= budget) {
        // So short that no character can be cut.
        return QLatin1Char('"') + escaped(text) + QLatin1Char('"');
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype characters = 0;
    const qsizetype end = excerptEnd(finder, text, budget, maxUnits, &characters);
    if (end == text.size()) {
        return QLatin1Char('"') + escaped(text) + QLatin1Char('"');
    }
    return QStringLiteral("\"%1…\" (%2 characters)")
        .arg(escaped(QStringView(text).left(end)))
        .arg(characters);
}
