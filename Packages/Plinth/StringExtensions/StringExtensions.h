#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

// Text operations. Characters are counted as user-perceived characters (grapheme clusters); white space
// is Unicode white space including line breaks.

// True when nothing but white space and line breaks is left after trimming both ends.
bool isBlank(const QString& text);
bool isNotBlank(const QString& text);

// True for a URL whose scheme is exactly "http", "https" or "file" as written (no capitals) and which has
// a host; a "file" URL needs none.
bool isValidURL(const QString& text);

// When the text has at least maxLength characters, its first h and last h characters around "…", where h
// is (maxLength − 1) / 2 rounded towards zero; otherwise the text. A limit below 1 gives "…".
QString truncatedInMiddle(const QString& text, qsizetype maxLength);

// Text from outside (a library, a desktop entry, a feed) made fit for one line of a menu or a window:
// line breaks and tabs become spaces, other control characters their visible symbols (NUL "␀", ESC "␛",
// DEL "␡"), C1 controls, noncharacters and lone surrogates "�"; then truncatedInMiddle to maxLength.
QString displayableLine(const QString& text, qsizetype maxLength);

// The text without leading characters that are white space (line breaks included).
QString trimmingLeadingWhitespace(const QString& text);

// The text without trailing white space and line breaks.
QString trimmingTrailingWhitespace(const QString& text);

// True exactly when the lower-cased text is "true".
bool boolValue(const QString& text);

// The instant of an internet date-time with fractional seconds, as in "2025-03-04T05:06:07.890+01:00" or
// "…07.5Z"; nothing for any other text, including one without the fraction.
std::optional<QDateTime> iso8601Date(const QString& text);

// The SHA-256 digest of the text's UTF-8 bytes as 64 lower-case hexadecimal digits.
QString sha256(const QString& text);

// The first character upper-cased, the rest unchanged.
QString capitalizingFirstLetter(const QString& text);
