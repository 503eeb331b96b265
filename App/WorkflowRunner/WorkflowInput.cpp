/*
 * Decides whether a workflow has input and takes that input out of messages.
 * withoutWorkflowInput() builds one placeholder and replaces the escaped form first, then the
 * input as received. Both passes go through replacingStandalone(), which asks standsOnItsOwn()
 * about each match.
 */
#include "WorkflowInput.h"

#include <QTextBoundaryFinder>

#include "Plinth/StringExtensions/StringEscaping.h"
#include "Plinth/StringExtensions/StringExtensions.h"

namespace {

// Marks count too, so that a letter followed by a combining accent is not taken for a word that
// ends there.
bool isWordCharacter(char32_t codePoint) {
    return QChar::isLetterOrNumber(codePoint) || QChar::isMark(codePoint);
}

// The index must be at least 1. A surrogate pair is joined into one code point; a lone surrogate
// is returned as it is.
char32_t codePointBefore(QStringView text, qsizetype index) {
    if (index >= 2 && text[index - 1].isLowSurrogate() && text[index - 2].isHighSurrogate()) {
        return QChar::surrogateToUcs4(text[index - 2], text[index - 1]);
    }
    return text[index - 1].unicode();
}

// The index must be less than the text's size.
char32_t codePointAt(QStringView text, qsizetype index) {
    if (index + 1 < text.size() && text[index].isHighSurrogate() && text[index + 1].isLowSurrogate()) {
        return QChar::surrogateToUcs4(text[index], text[index + 1]);
    }
    return text[index].unicode();
}

// Whether the occurrence at index is not glued to a word around it: where the input starts (or ends)
// with a word character, the message must not continue that word.
bool standsOnItsOwn(QStringView message, qsizetype index, QStringView input) {
    const qsizetype end = index + input.size();
    // For "word" in "password" the match begins at 4, and "w" follows "s", so it is not bounded.
    // The test for index 0 comes first because nothing can be read before the start.
    const bool boundedBefore = index == 0 || !isWordCharacter(codePointAt(input, 0)) ||
                               !isWordCharacter(codePointBefore(message, index));
    const bool boundedAfter = end == message.size() ||
                              !isWordCharacter(codePointBefore(input, input.size())) ||
                              !isWordCharacter(codePointAt(message, end));
    return boundedBefore && boundedAfter;
}

// The text must not be empty, as a match of no length would never move the search forward.
QString replacingStandalone(const QString& message, const QString& text, const QString& replacement) {
    QString result;
    qsizetype copied = 0;
    qsizetype index = message.indexOf(text);
    while (index != -1) {
        if (standsOnItsOwn(message, index, text)) {
            result += QStringView(message).mid(copied, index - copied);
            result += replacement;
            copied = index + text.size();
            index = message.indexOf(text, copied);
        } else {
            // Moves on by one unit, not past the match, since a good match may overlap a rejected
            // one: for "a a" in "ba a a", the match at 1 is glued to "b", but the one at 3 stands
            // alone.
            index = message.indexOf(text, index + 1);
        }
    }
    result += QStringView(message).mid(copied);
    return result;
}

} // namespace

bool isWorkflowInputGiven(const std::optional<QString>& input) {
    return input && isNotBlank(*input);
}

QString redactedWorkflowInput(const QString& input) {
    qsizetype characters = 0;
    if (!input.isEmpty()) {
        // Counts graphemes, so a surrogate pair or a letter with its combining accent is one
        // character. The finder starts at 0 and reports the end of each, so "ab" gives 2.
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, input);
        while (finder.toNextBoundary() != -1) {
            ++characters;
        }
    }
    return QStringLiteral("<redacted: %1 characters>").arg(characters);
}

QString withoutWorkflowInput(const QString& message, const QString& input) {
    if (!isNotBlank(input)) {
        return message;
    }
    // Made from the unescaped input, so both passes insert the same count.
    const QString redacted = redactedWorkflowInput(input);
    // Scripts, and the errors quoting them, hold the input escaped as a string literal.
    return replacingStandalone(replacingStandalone(message, escapedForAppleScript(input), redacted), input,
                               redacted);
}
