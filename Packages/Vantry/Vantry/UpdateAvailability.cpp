/*
 * Builds the cases of an update's availability. Each factory fills the struct of its case and
 * returns it, and the matching constructor wraps that struct in the variant. The position in the
 * variant is what kind() casts to Kind, so a new case needs the same place in both lists.
 */
#include "UpdateAvailability.h"

#include <utility>

UpdateAvailability::UpdateAvailability(Checking value)
    : m_value(value) {}

UpdateAvailability::UpdateAvailability(UpToDate value)
    : m_value(std::move(value)) {}

UpdateAvailability::UpdateAvailability(Installable value)
    : m_value(std::move(value)) {}

UpdateAvailability::UpdateAvailability(Failed value)
    : m_value(value) {}

UpdateAvailability::UpdateAvailability(Disabled value)
    : m_value(value) {}

UpdateAvailability::UpdateAvailability(Unknown value)
    : m_value(value) {}

UpdateAvailability UpdateAvailability::checking(UpdateCheckOrigin origin) {
    // Converted to the return type by the constructor for Checking, as in the other factories;
    // making those constructors explicit would break these returns.
    return Checking{origin};
}

UpdateAvailability UpdateAvailability::upToDate(QDateTime lastCheckedAt) {
    return UpToDate{std::move(lastCheckedAt)};
}

UpdateAvailability UpdateAvailability::installable(UpdateRelease release) {
    return Installable{std::move(release)};
}

UpdateAvailability UpdateAvailability::failed(UpdateCheckFailure failure) {
    return Failed{failure};
}

UpdateAvailability UpdateAvailability::disabled() {
    return Disabled{};
}

UpdateAvailability UpdateAvailability::unknown() {
    return Unknown{};
}
