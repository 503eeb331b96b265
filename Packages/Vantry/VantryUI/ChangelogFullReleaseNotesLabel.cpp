/*
 * Resolves the button's label from one optional key, set by the two factories and never changed
 * afterwards. With a key, text() asks the host's translations and passes the key as its own
 * fallback; without one it asks the module's strings, and only then does the given locale matter.
 */
#include "ChangelogFullReleaseNotesLabel.h"

#include <utility>

#include "Plinth/Localization/Localized.h"
#include "Vantry/VantryUI/VantryUIStrings.h"

ChangelogFullReleaseNotesLabel::ChangelogFullReleaseNotesLabel(std::optional<QString> consumerKey)
    : m_consumerKey(std::move(consumerKey)) {}

ChangelogFullReleaseNotesLabel ChangelogFullReleaseNotesLabel::consumer(QString key) {
    return ChangelogFullReleaseNotesLabel(std::move(key));
}

ChangelogFullReleaseNotesLabel ChangelogFullReleaseNotesLabel::vantryDefault() {
    return ChangelogFullReleaseNotesLabel(std::nullopt);
}

QString ChangelogFullReleaseNotesLabel::text(const QLocale& locale) const {
    if (m_consumerKey) {
        // Named so that the bytes outlive the call: constData() points into this array.
        const QByteArray key = m_consumerKey->toUtf8();
        return localized(key.constData(), key.constData(), "");
    }
    return VantryUIStrings::module().text(
        QStringLiteral("changelog.action.viewFullReleaseNotes"), QStringLiteral("View Full Release Notes"),
        "Default button label in the embeddable changelog view. Opens the app-owned full release notes "
        "destination. Consumers may override this label through the released initializer. Use a concise "
        "action "
        "label.",
        locale);
}
