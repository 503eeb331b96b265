/*
 * Stores one release exactly as it is handed over and hashes it for use as a key. Nothing is
 * checked or derived here: compatibility, for example, is passed in and not worked out from the
 * system version bounds.
 */
#include "UpdateRelease.h"

#include <utility>

#include <QHashFunctions>

#include "Vantry/Vantry/OptionalHashing.h"

// Several neighbouring parameters share a type, so the compiler accepts them in the wrong order.
// The machine version comes before the displayed one, as in "200" and then "2.0".
UpdateRelease::UpdateRelease(ID id, QString version, QString displayVersion,
                             std::optional<QDateTime> publicationDate,
                             std::optional<ReleaseNotes> releaseNotes, bool isCritical,
                             bool isInformationOnly, std::optional<QString> channel,
                             std::optional<QString> minimumSystemVersion,
                             std::optional<QString> maximumSystemVersion, bool isCompatible)
    : m_id(std::move(id))
    , m_version(std::move(version))
    , m_displayVersion(std::move(displayVersion))
    , m_publicationDate(std::move(publicationDate))
    , m_releaseNotes(std::move(releaseNotes))
    , m_isCritical(isCritical)
    , m_isInformationOnly(isInformationOnly)
    , m_channel(std::move(channel))
    , m_minimumSystemVersion(std::move(minimumSystemVersion))
    , m_maximumSystemVersion(std::move(maximumSystemVersion))
    , m_isCompatible(isCompatible) {}

// Covers the same fields as operator==, so equal releases get equal hashes for the same seed. A
// field left out of the comparison has to be left out here too, or equal releases could land in
// different buckets.
size_t qHash(const UpdateRelease& release, size_t seed) {
    return qHashMulti(seed, release.id(), release.version(), release.displayVersion(),
                      hashedOptional(release.publicationDate()), hashedOptional(release.releaseNotes()),
                      release.isCritical(), release.isInformationOnly(), hashedOptional(release.channel()),
                      hashedOptional(release.minimumSystemVersion()),
                      hashedOptional(release.maximumSystemVersion()), release.isCompatible());
}
