/*
 * Serves texts to QML views by unpacking QML values into a locale and an optional argument, then
 * asking the module's string tables or a release notes label. No state is kept here, so each call
 * looks the text up anew.
 */
#include "VantryTexts.h"

#include <QLocale>

#include "Vantry/VantryUI/ChangelogFullReleaseNotesLabel.h"
#include "Vantry/VantryUI/VantryUIStrings.h"

namespace {

// A value that cannot become a QLocale, such as undefined, gives the application's default locale.
QLocale viewLocale(const QVariant& locale) {
    return locale.canConvert<QLocale>() ? locale.value<QLocale>() : QLocale();
}

} // namespace

QString VantryTexts::text(const QString& key, const QString& defaultText, const QString& translatorComment,
                          const QVariant& locale, const QVariant& argument) const {
    std::optional<QString> value;
    // An invalid argument leaves "%1" standing in the text, while a valid empty string replaces it
    // with nothing.
    if (argument.isValid()) {
        value = argument.toString();
    }
    return VantryUIStrings::module().text(key, defaultText, translatorComment.toUtf8().constData(),
                                          viewLocale(locale), value);
}

QString VantryTexts::fullReleaseNotesLabel(const QString& consumerKey, const QVariant& locale) const {
    const ChangelogFullReleaseNotesLabel label = consumerKey.isEmpty()
                                                     ? ChangelogFullReleaseNotesLabel::vantryDefault()
                                                     : ChangelogFullReleaseNotesLabel::consumer(consumerKey);
    return label.text(viewLocale(locale));
}
