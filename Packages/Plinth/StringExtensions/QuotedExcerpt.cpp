#include "QuotedExcerpt.h"

#include <algorithm>

#include <QTextBoundaryFinder>

namespace {

// A character that could end the quote, start an escape, or break or hide part of the line.
bool needsEscape(char16_t unit) {
    return unit < 0x20 || (unit >= 0x7f && unit <= 0x9f) || unit == 0x2028 || unit == 0x2029;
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

// Unicode characters (code points): counted in one pass, however long the text.
qsizetype codePoints(const QString& text) {
    qsizetype count = text.size();
    for (qsizetype index = 0; index + 1 < text.size(); ++index) {
        if (text.at(index).isHighSurrogate() && text.at(index + 1).isLowSurrogate()) {
            --count;
            ++index;
        }
    }
    return count;
}

// The end of the first `maxLength` user-perceived characters that fit in `maxUnits` code units. Only the
// units up to the budget are read; one character longer than the whole budget (a letter under thousands
// of marks) is cut inside, but never between the halves of a surrogate pair.
qsizetype excerptEnd(const QString& text, qsizetype maxLength, qsizetype maxUnits) {
    const QStringView head = QStringView(text).left(maxUnits + 1);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, head.data(), head.size());
    qsizetype end = 0;
    qsizetype counted = 0;
    for (qsizetype next = finder.toNextBoundary(); next != -1 && next <= maxUnits && counted < maxLength;
         next = finder.toNextBoundary()) {
        end = next;
        ++counted;
    }
    if (end == 0) {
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
    const qsizetype end = text.size() <= budget ? text.size() : excerptEnd(text, budget, 4 * budget);
    if (end == text.size()) {
        return QLatin1Char('"') + escaped(text) + QLatin1Char('"');
    }
    return QStringLiteral("\"%1…\" (%2 characters)")
        .arg(escaped(QStringView(text).left(end)))
        .arg(codePoints(text));
}
