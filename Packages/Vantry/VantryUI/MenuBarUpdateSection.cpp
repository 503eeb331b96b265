/*
 * Turns an update state, fixed at construction, into at most one menu item and carries out the
 * choice of it. item() maps the state's kind to a label, a button or nothing, with texts in the
 * section's locale. choose() checks the state again for itself, so a host may call it for
 * whichever item was picked.
 */
#include "MenuBarUpdateSection.h"

#include <utility>

#include "Vantry/VantryUI/VantryUIStrings.h"

MenuBarUpdateSection::MenuBarUpdateSection(UpdateAvailability availability,
                                           VantryUIConfiguration configuration, QLocale locale)
    : m_availability(std::move(availability))
    , m_configuration(std::move(configuration))
    , m_locale(std::move(locale)) {}

std::optional<MenuBarUpdateItem> MenuBarUpdateSection::item() const {
    const VantryUIStrings& strings = VantryUIStrings::module();
    switch (m_availability.kind()) {
    case UpdateAvailability::Kind::checking:
        return MenuBarUpdateItem{
            MenuBarUpdateItem::Kind::label,
            strings.text(QStringLiteral("updates.menu.checking"), QStringLiteral("Checking for Updates"),
                         "Compact menu item shown while checking for updates. Use title case in English.",
                         m_locale),
            QStringLiteral("arrow.triangle.2.circlepath")};
    // Reading the release through as<Installable>() relies on this case having matched the kind. A
    // display version of 1.1 fills the placeholder to give "Install Version 1.1".
    case UpdateAvailability::Kind::installable:
        // The display version, never the build number the feed compares.
        return MenuBarUpdateItem{
            MenuBarUpdateItem::Kind::button,
            strings.text(QStringLiteral("updates.menu.installVersion"), QStringLiteral("Install Version %1"),
                         "Compact menu item for installing an available update. The placeholder is the "
                         "release display version and must remain verbatim.",
                         m_locale,
                         m_availability.as<UpdateAvailability::Installable>()->release.displayVersion()),
            QString()};
    case UpdateAvailability::Kind::failed:
        return MenuBarUpdateItem{
            MenuBarUpdateItem::Kind::label,
            strings.text(QStringLiteral("updates.menu.checkFailed"), QStringLiteral("Update Check Failed"),
                         "Compact menu item shown when update checking fails. Use title case in English.",
                         m_locale),
            QStringLiteral("exclamationmark.triangle")};
    // Spelled out instead of a default, so a compiler's switch warning can point at a kind added
    // later.
    case UpdateAvailability::Kind::upToDate:
    case UpdateAvailability::Kind::disabled:
    case UpdateAvailability::Kind::unknown:
        break;
    }
    return std::nullopt;
}

void MenuBarUpdateSection::choose() const {
    // A host may leave showUpdate unset, and calling an empty std::function throws, so both
    // conditions come before the call.
    if (m_availability.hasActionableUpdate() && m_configuration.actions.showUpdate) {
        m_configuration.actions.showUpdate();
    }
}
