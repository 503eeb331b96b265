#pragma once

#include <QString>

// Regular expressions follow Unicode rules here (\s, \w and \d cover all scripts), as the platform's
// regular-expression engine does.

// The text with every non-overlapping match of `pattern`, from start to end, replaced by `replacement`
// taken literally (no group references). A pattern that does not compile leaves the text unchanged.
QString replacing(const QString& text, const QString& pattern, const QString& replacement);

// True when `pattern` matches anywhere in the text; false for a pattern that does not compile.
bool matches(const QString& text, const QString& pattern);
