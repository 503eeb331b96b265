#pragma once

#include <QString>

// Text that another program sent, made fit for an error, a reply or a log line: in double quotes, with
// quotes, backslashes and control characters escaped so it cannot end the quote or the line. Longer text
// is cut to its first `maxLength` user-perceived characters (never more than four UTF-16 units each) with
// "…", and its length in Unicode characters (code points, counted in one cheap pass) follows:
// "abc…" (10485760 characters). A caller's text is never echoed whole.
QString quotedExcerpt(const QString& text, qsizetype maxLength = 32);
