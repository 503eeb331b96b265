/*
 * Turns one update availability into what a banner shows: a state name, a message, a symbol and a
 * button title. Each getter computes its answer from the members set at construction, so nothing
 * changes during the model's life and there is no change signal. Texts are looked up by key in the
 * strings module with an English default, in the model's own locale. The only action goes out
 * through install(), which calls the host.
 */
#include "UpdateStatusBannerModel.h"

#include <utility>

#include "Plinth/StringExtensions/StringExtensions.h"
#include "Vantry/VantryUI/VantryUIStrings.h"

namespace {

// The feed names the version: a longer one is cut in the middle rather than widening the window.
constexpr qsizetype longestShownVersion = 40;

} // namespace

UpdateStatusBannerModel::UpdateStatusBannerModel(UpdateAvailability availability,
                                                 VantryUIConfiguration configuration, QLocale locale,
                                                 QTimeZone timeZone, QObject* parent)
    : QObject(parent)
    , m_availability(std::move(availability))
    , m_configuration(std::move(configuration))
    , m_locale(std::move(locale))
    , m_timeZone(std::move(timeZone)) {}

// The names are plain identifiers and not translated, so code can compare them. A value outside
// the listed kinds also ends up as "unknown".
QString UpdateStatusBannerModel::stateName(UpdateAvailability::Kind kind) {
    switch (kind) {
    case UpdateAvailability::Kind::checking:
        return QStringLiteral("checking");
    case UpdateAvailability::Kind::upToDate:
        return QStringLiteral("upToDate");
    case UpdateAvailability::Kind::installable:
        return QStringLiteral("installable");
    case UpdateAvailability::Kind::failed:
        return QStringLiteral("failed");
    case UpdateAvailability::Kind::disabled:
        return QStringLiteral("disabled");
    case UpdateAvailability::Kind::unknown:
        break;
    }
    return QStringLiteral("unknown");
}

// Takes the failure and locale as arguments and needs no model, so other code can show the same
// wording. Whatever is not an invalid feed gets the general "try again later" text.
QString UpdateStatusBannerModel::failureMessage(UpdateCheckFailure failure, const QLocale& locale) {
    const VantryUIStrings& strings = VantryUIStrings::module();
    switch (failure) {
    case UpdateCheckFailure::invalidFeed:
        return strings.text(
            QStringLiteral("updates.failure.invalidFeed"),
            QStringLiteral("The update feed is missing required release information."),
            "Update status error shown when the appcast/update feed is missing required release metadata.",
            locale);
    case UpdateCheckFailure::unavailable:
        break;
    }
    return strings.text(
        QStringLiteral("updates.failure.unavailable"),
        QStringLiteral("Updates could not be checked. Try again later."),
        "Update status error shown when update checking fails for a temporary or unknown reason.", locale);
}

QString UpdateStatusBannerModel::lastCheckTime(const QDateTime& lastCheckedAt, const QLocale& locale,
                                               const QTimeZone& timeZone) {
    // The conversion keeps the instant and changes only the clock reading, so 13:05 UTC becomes
    // 14:05 in Berlin in winter. It has to come before time(), which drops the date and the zone;
    // the German short form then gives "14:05".
    return locale.toString(lastCheckedAt.toTimeZone(timeZone).time(), QLocale::ShortFormat);
}

// Each as<...>() below is dereferenced without a check because the switch has already settled the
// kind. A case that reads another kind's payload would break that rule.
QString UpdateStatusBannerModel::message() const {
    const VantryUIStrings& strings = VantryUIStrings::module();
    switch (m_availability.kind()) {
    case UpdateAvailability::Kind::checking:
        return strings.text(
            QStringLiteral("updates.banner.checking"), QStringLiteral("Checking for Updates"),
            "Update status banner message shown while checking for updates. Use title case in "
            "English.",
            m_locale);
    case UpdateAvailability::Kind::upToDate:
        // The locale is used twice: once to pick the translated sentence and once to format the
        // time put into it, so both follow the same language. With German and Berlin this gives
        // "Aktuell, Stand 14:05."
        return strings.text(QStringLiteral("updates.banner.upToDate"), QStringLiteral("Up to date as of %1."),
                            "Update status banner message shown when no newer eligible release exists. The "
                            "placeholder is the "
                            "localized last-check time.",
                            m_locale,
                            lastCheckTime(m_availability.as<UpdateAvailability::UpToDate>()->lastCheckedAt,
                                          m_locale, m_timeZone));
    case UpdateAvailability::Kind::installable:
        // The display version is shown, not the build number: a release with 2104 and 2.1 reads
        // "Version 2.1 is available." It passes through displayableLine first, as the text comes
        // from the feed, with 40 as the limit.
        return strings.text(
            QStringLiteral("updates.banner.installable"), QStringLiteral("Version %1 is available."),
            "Update status banner message for an installable update. The placeholder is the "
            "release display version and must remain verbatim.",
            m_locale,
            displayableLine(m_availability.as<UpdateAvailability::Installable>()->release.displayVersion(),
                            longestShownVersion));
    case UpdateAvailability::Kind::failed:
        // The failure carries its own reason, so the text is chosen there and not by the state
        // alone.
        return failureMessage(m_availability.as<UpdateAvailability::Failed>()->failure, m_locale);
    case UpdateAvailability::Kind::disabled:
        return strings.text(QStringLiteral("updates.banner.disabled"),
                            QStringLiteral("Updates are disabled."),
                            "Update status banner message shown when update checking is disabled by "
                            "configuration.",
                            m_locale);
    case UpdateAvailability::Kind::unknown:
        break;
    }
    return strings.text(
        QStringLiteral("updates.banner.unknown"), QStringLiteral("Update status is not available yet."),
        "Update status banner message shown before Vantry knows the current update availability.", m_locale);
}

// The cases are listed without a default, so a compiler that warns about unhandled enumerators can
// point out a new kind here.
QString UpdateStatusBannerModel::symbolName() const {
    switch (m_availability.kind()) {
    case UpdateAvailability::Kind::upToDate:
        return QStringLiteral("checkmark.circle");
    case UpdateAvailability::Kind::failed:
        return QStringLiteral("exclamationmark.triangle");
    case UpdateAvailability::Kind::disabled:
        return QStringLiteral("arrow.down.circle");
    case UpdateAvailability::Kind::unknown:
        return QStringLiteral("questionmark.circle");
    case UpdateAvailability::Kind::checking:
    case UpdateAvailability::Kind::installable:
        break;
    }
    return QString();
}

QString UpdateStatusBannerModel::installButtonTitle() const {
    return VantryUIStrings::module().text(QStringLiteral("updates.action.installUpdate"),
                                          QStringLiteral("Install Update"),
                                          "Button shown for an installable update. Opens the app-owned "
                                          "update destination. Use a concise action label.",
                                          m_locale);
}

// QML can call this in any state, so the availability is checked here again and not left to the
// button's visibility. The host's action may be empty, and calling an empty std::function would
// throw.
void UpdateStatusBannerModel::install() const {
    if (m_availability.hasActionableUpdate() && m_configuration.actions.showUpdate) {
        m_configuration.actions.showUpdate();
    }
}
