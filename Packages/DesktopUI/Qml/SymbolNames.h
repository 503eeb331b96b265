#pragma once

#include <QString>
#include <QStringList>

// The system symbol names the design uses stay the identifiers in our code; on Linux each maps to
// icon names of the freedesktop icon theme, tried in order, and to our own drawing when themes lack it.
class SymbolNames {
public:
    SymbolNames() = delete;

    static QStringList themeNames(const QString& systemName);
    // The bundled drawing of a symbol, or an empty text when none is bundled.
    static QString fallbackFile(const QString& systemName);
    // Drawn for a name that neither the theme nor the bundled set knows.
    static QString missingSymbolName();
};
