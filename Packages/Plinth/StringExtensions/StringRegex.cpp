/*
 * Compiles the pattern anew on each call and checks it before use, so a broken pattern ends in
 * unchanged text or in false, not in an error.
 */
#include "StringRegex.h"

#include <QRegularExpression>

QString replacing(const QString& text, const QString& pattern, const QString& replacement) {
    const QRegularExpression expression(pattern, QRegularExpression::UseUnicodePropertiesOption);
    if (!expression.isValid()) {
        return text;
    }
    // Built by hand: QString::replace would read "\1" in the replacement as a group reference.
    QString result;
    qsizetype copiedUpTo = 0;
    auto found = expression.globalMatch(text);
    while (found.hasNext()) {
        const QRegularExpressionMatch match = found.next();
        // An empty match still moves the copy forward: with "x*" on "ab" the matches lie at 0, 1
        // and 2, so the text between them is kept and the result is "-a-b-".
        result += QStringView(text).mid(copiedUpTo, match.capturedStart() - copiedUpTo);
        result += replacement;
        copiedUpTo = match.capturedEnd();
    }
    // Without a match copiedUpTo is still 0 and this copies the whole text.
    result += QStringView(text).mid(copiedUpTo);
    return result;
}

bool matches(const QString& text, const QString& pattern) {
    const QRegularExpression expression(pattern, QRegularExpression::UseUnicodePropertiesOption);
    return expression.isValid() && expression.match(text).hasMatch();
}
