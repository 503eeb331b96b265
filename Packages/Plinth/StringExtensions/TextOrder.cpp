#include "TextOrder.h"

#include <algorithm>

namespace {

bool isAsciiDigit(char16_t unit) {
    return unit >= u'0' && unit <= u'9';
}

// The end of the digit run that starts at `start`.
qsizetype digitRunEnd(QStringView text, qsizetype start) {
    qsizetype end = start;
    while (end < text.size() && isAsciiDigit(text[end].unicode())) {
        ++end;
    }
    return end;
}

// Compares two digit runs by value without converting them to a number, so no length overflows.
int compareDigitRuns(QStringView left, QStringView right) {
    while (left.size() > 1 && left.front() == u'0') {
        left = left.mid(1);
    }
    while (right.size() > 1 && right.front() == u'0') {
        right = right.mid(1);
    }
    if (left.size() != right.size()) {
        return left.size() < right.size() ? -1 : 1;
    }
    const int byDigits = left.compare(right);
    return byDigits < 0 ? -1 : (byDigits > 0 ? 1 : 0);
}

// The code point at `index` and how many UTF-16 units it takes.
char32_t codePointAt(QStringView text, qsizetype index, qsizetype& length) {
    const QChar unit = text[index];
    if (unit.isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate()) {
        length = 2;
        return QChar::surrogateToUcs4(unit, text[index + 1]);
    }
    length = 1;
    return unit.unicode();
}

} // namespace

// Code-point order without converting to UCS-4: UTF-16 order differs from it only where a surrogate
// meets a unit from U+E000 to U+FFFF, which code-point order puts first.
int compareCodePoints(QStringView left, QStringView right) {
    const qsizetype length = std::min(left.size(), right.size());
    for (qsizetype index = 0; index < length; ++index) {
        const char16_t a = left[index].unicode();
        const char16_t b = right[index].unicode();
        if (a != b) {
            const bool aSurrogate = QChar::isSurrogate(a);
            if (aSurrogate != QChar::isSurrogate(b) && std::max(a, b) >= 0xE000) {
                return aSurrogate ? 1 : -1;
            }
            return a < b ? -1 : 1;
        }
    }
    return left.size() < right.size() ? -1 : (left.size() > right.size() ? 1 : 0);
}

int compareVersions(QStringView left, QStringView right) {
    qsizetype l = 0;
    qsizetype r = 0;
    while (l < left.size() && r < right.size()) {
        if (isAsciiDigit(left[l].unicode()) && isAsciiDigit(right[r].unicode())) {
            const qsizetype lEnd = digitRunEnd(left, l);
            const qsizetype rEnd = digitRunEnd(right, r);
            if (const int byValue = compareDigitRuns(left.sliced(l, lEnd - l), right.sliced(r, rEnd - r));
                byValue != 0) {
                return byValue;
            }
            l = lEnd;
            r = rEnd;
            continue;
        }
        qsizetype lLength = 0;
        qsizetype rLength = 0;
        const char32_t a = QChar::toCaseFolded(codePointAt(left, l, lLength));
        const char32_t b = QChar::toCaseFolded(codePointAt(right, r, rLength));
        if (a != b) {
            return a < b ? -1 : 1;
        }
        l += lLength;
        r += rLength;
    }
    const bool leftEnded = l >= left.size();
    const bool rightEnded = r >= right.size();
    if (leftEnded && rightEnded) {
        return 0;
    }
    return leftEnded ? -1 : 1;
}
