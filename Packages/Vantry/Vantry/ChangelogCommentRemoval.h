#pragma once

#include <QString>

// The release notes without their HTML comments ("<!--" to the next "-->"). Works on user-perceived
// characters (a carriage return and line feed are one). A comment alone on its line goes with the line and
// its line break; a comment after text takes the blanks before it; an opener after an odd number of
// backslashes is no opener; a comment without its closer, and all after it, stay.
QString removingChangelogComments(const QString& text);
