/*
 * Converts a QML text lookup to UTF-8 for localized(); the temporary byte arrays outlive the call.
 */
#include "Texts.h"

#include "Plinth/Localization/Localized.h"

QString Texts::text(const QString& key, const QString& defaultText, const QString& translatorComment) const {
    return localized(key.toUtf8().constData(), defaultText.toUtf8().constData(),
                     translatorComment.toUtf8().constData());
}
