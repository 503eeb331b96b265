#pragma once

#include <QString>

// A user-visible text looked up by its dotted key. The default text and the translators' note stand
// beside the key at the call site; the default is used whenever no installed translation has the key.
QString localized(const char* key, const char* defaultText, const char* translatorComment);
