/*
 * Writes the Exec line of a desktop entry in two layers. execArgument() first quotes and escapes
 * each argument by the Exec rules, then stringValue() escapes the joined line as a string value. A
 * reader undoes the layers in the opposite order, so the string escaping has to come last.
 */
#include "DesktopEntryEscaping.h"

namespace Platform::DesktopEntryEscaping {

namespace {

// The characters the Exec rules reserve: an argument holding one of them must be quoted.
bool needsQuoting(const QString& argument) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // Without quotes an empty argument would vanish between the separating spaces.
    if (argument.isEmpty()) {
        return true;
    }
    for (const QChar character : argument) {
        if (reserved.contains(character)) {
            return true;
        }
    }
    return false;
}

QString execArgument(const QString& argument) {
    const bool quote = needsQuoting(argument);
    QString written = quote ? QStringLiteral("\"") : QString();
    for (const QChar character : argument) {
        // Inside double quotes these four still have a special meaning; the other reserved
        // characters are covered by the quotes alone.
        if (quote && (character == u'"' || character == u'`' || character == u'$' || character == u'\\')) {
            written += u'\\';
        }
        // A literal percent sign is doubled so it is not taken for a field code.
        if (character == u'%') {
            written += u'%';
        }
        written += character;
    }
    if (quote) {
        written += u'"';
    }
    return written;
}

} // namespace

QString execValue(const QString& program, const QStringList& arguments) {
    QStringList quoted{execArgument(program)};
    for (const QString& argument : arguments) {
        quoted.append(execArgument(argument));
    }
    // Both layers add up: one backslash in a path is two after execArgument() and four here, and a
    // dollar sign ends up behind two backslashes.
    return stringValue(quoted.join(u' '));
}

QString stringValue(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar character : text) {
        switch (character.unicode()) {
        case u'\\':
            escaped += QStringLiteral("\\\\");
            break;
        case u'\n':
            escaped += QStringLiteral("\\n");
            break;
        case u'\t':
            escaped += QStringLiteral("\\t");
            break;
        case u'\r':
            escaped += QStringLiteral("\\r");
            break;
        default:
            escaped += character;
        }
    }
    return escaped;
}

} // namespace Platform::DesktopEntryEscaping
