#include "Localized.h"

#include <QCoreApplication>

QString localized(const char* key, const char* defaultText, const char* /*translatorComment*/) {
    // Id-based lookup answers the key itself when no translation has it.
    const QString translated = qtTrId(key);
    if (translated.isEmpty() || translated == QLatin1String(key)) {
        return QString::fromUtf8(defaultText);
    }
    return translated;
}
