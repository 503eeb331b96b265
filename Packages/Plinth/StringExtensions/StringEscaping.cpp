/*
 * Puts a backslash before chosen characters by regular-expression replacement. Each enum case
 * stands for a pattern with one capturing group, and the reverse lookup, the hash and the escaping
 * all go through that pattern.
 */
#include "StringEscaping.h"

#include <QHashFunctions>
#include <QRegularExpression>

namespace {

// Every pattern needs its parentheses, because the replacement text in escaped() refers to group
// 1.
const QString doublequotesPattern = QStringLiteral("(\\\")");
const QString backslashesPattern = QStringLiteral("(\\\\)");
const QString backticksPattern = QStringLiteral("(`)");

} // namespace

QString rawValue(EscapableCharacter character) {
    switch (character) {
    case EscapableCharacter::doublequotes:
        return doublequotesPattern;
    case EscapableCharacter::backslashes:
        return backslashesPattern;
    case EscapableCharacter::backticks:
        return backticksPattern;
    }
    Q_UNREACHABLE();
}

std::optional<EscapableCharacter> escapableCharacter(const QString& rawValue) {
    for (const auto character :
         {EscapableCharacter::doublequotes, EscapableCharacter::backslashes, EscapableCharacter::backticks}) {
        // The leading colons are needed because the parameter hides the function of the same name.
        if (::rawValue(character) == rawValue) {
            return character;
        }
    }
    return std::nullopt;
}

size_t qHash(EscapableCharacter character, size_t seed) {
    return qHash(rawValue(character), seed);
}

QString escaped(const QString& text, EscapableCharacter character) {
    // In Qt's replacement text a backslash before a digit refers to a group; any other one is literal:
    // a backslash, then group 1.
    static const QString backslashThenGroup = QStringLiteral("\\\\1");
    // QString's replace() changes the string it is called on, so it runs on a copy.
    return QString(text).replace(QRegularExpression(rawValue(character)), backslashThenGroup);
}

QString escapedForAppleScript(const QString& text) {
    // A backslash and a quote, \", become \\" and then \\\". In the reverse order the quote's new
    // backslash would itself be doubled.
    return escaped(escaped(text, EscapableCharacter::backslashes), EscapableCharacter::doublequotes);
}
