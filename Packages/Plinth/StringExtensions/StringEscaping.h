#pragma once

#include <optional>

#include <QString>

// A character that escaped() can put a backslash before. The raw value is the regular-expression
// pattern that captures the character as group 1.
enum class EscapableCharacter { doublequotes, backslashes, backticks };

QString rawValue(EscapableCharacter character);

// The case whose raw value is exactly `rawValue`, or nothing.
std::optional<EscapableCharacter> escapableCharacter(const QString& rawValue);

// Hashes the raw value.
size_t qHash(EscapableCharacter character, size_t seed = 0);

// The text with a backslash before every occurrence of the one character; all else unchanged.
QString escaped(const QString& text, EscapableCharacter character);

// The text made safe inside a double-quoted AppleScript string: every backslash escaped first, then every
// double quotation mark, so an escape already in the text cannot swallow the quote's backslash. Every
// value placed in a script goes through this.
QString escapedForAppleScript(const QString& text);
