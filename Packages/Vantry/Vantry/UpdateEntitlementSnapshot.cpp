/*
 * Holds the set of allowed channels; the standard snapshot has an empty set, is built once on
 * first use and is returned by value.
 */
#include "UpdateEntitlementSnapshot.h"

#include <utility>

UpdateEntitlementSnapshot::UpdateEntitlementSnapshot(QSet<QString> allowedChannels)
    : m_allowedChannels(std::move(allowedChannels)) {}

UpdateEntitlementSnapshot UpdateEntitlementSnapshot::standard() {
    static const UpdateEntitlementSnapshot snapshot{QSet<QString>()};
    return snapshot;
}
