/*
 * Joins a status banner with a title and one action, all derived from the availability given at
 * construction. The title of the button and the effect of a press come from two switches over the
 * same state, which have to agree. A press goes either to the configuration's showUpdate or to the
 * separate check callback; the model itself neither checks nor installs.
 */
#include "UpdateCenterModel.h"

#include <utility>

#include "Vantry/VantryUI/VantryUIStrings.h"

// Members are initialised in the order the header declares them. The banner comes last, so the
// copies for this model are taken before the arguments are moved into it. The banner has this
// object as its QObject parent, which deletes it.
UpdateCenterModel::UpdateCenterModel(UpdateAvailability availability, VantryUIConfiguration configuration,
                                     std::function<void()> checkForUpdates, QLocale locale,
                                     QTimeZone timeZone, QObject* parent)
    : QObject(parent)
    , m_availability(availability)
    , m_configuration(configuration)
    , m_checkForUpdates(std::move(checkForUpdates))
    , m_locale(locale)
    , m_banner(new UpdateStatusBannerModel(std::move(availability), std::move(configuration),
                                           std::move(locale), std::move(timeZone), this)) {}

QString UpdateCenterModel::title() const {
    return VantryUIStrings::module().text(
        QStringLiteral("updates.center.title"), QStringLiteral("Software Updates"),
        "Title for VantryUI's reusable software updates center. Use title case in English.", m_locale);
}

QString UpdateCenterModel::actionTitle() const {
    const VantryUIStrings& strings = VantryUIStrings::module();
    switch (m_availability.kind()) {
    case UpdateAvailability::Kind::checking:
        return QString();
    case UpdateAvailability::Kind::installable:
        return strings.text(QStringLiteral("updates.center.action.showUpdate"), QStringLiteral("Show Update"),
                            "Button in the update center. Opens the app-owned update presentation for an "
                            "installable update.",
                            m_locale);
    case UpdateAvailability::Kind::upToDate:
    case UpdateAvailability::Kind::failed:
    case UpdateAvailability::Kind::disabled:
    case UpdateAvailability::Kind::unknown:
        // These four states share the "Check for Updates" title below.
        break;
    }
    return strings.text(
        QStringLiteral("updates.center.action.checkForUpdates"), QStringLiteral("Check for Updates"),
        "Button in the update center. Starts an app-owned update check. Use a concise action label.",
        m_locale);
}

// Splits the states as actionTitle() does, so a press does what the button says. Either callback
// may be empty; the press then does nothing, as calling an empty std::function would throw.
void UpdateCenterModel::performAction() const {
    switch (m_availability.kind()) {
    case UpdateAvailability::Kind::checking:
        return;
    case UpdateAvailability::Kind::installable:
        if (m_configuration.actions.showUpdate) {
            m_configuration.actions.showUpdate();
        }
        return;
    default:
        if (m_checkForUpdates) {
            m_checkForUpdates();
        }
    }
}
