#include "VantryTexts.h"

#include <QLocale>

#include "Vantry/VantryUI/VantryUIStrings.h"

QString VantryTexts::text(const QString& key, const QString& defaultText, const QString& translatorComment,
                          const QVariant& locale, const QVariant& argument) const {
    const QLocale viewLocale = locale.canConvert<QLocale>() ? locale.value<QLocale>() : QLocale();
    std::optional<QString> value;
    if (argument.isValid()) {
        value = argument.toString();
    }
    return VantryUIStrings::module().text(key, defaultText, translatorComment.toUtf8().constData(),
                                          viewLocale, value);
}
