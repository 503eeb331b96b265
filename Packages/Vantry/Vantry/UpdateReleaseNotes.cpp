/*
 * Builds release notes as one of two cases, text or page address, and hashes them in step with
 * their equality.
 */
#include "UpdateReleaseNotes.h"

#include <utility>

#include <QHashFunctions>

#include "Vantry/Vantry/OptionalHashing.h"

UpdateReleaseNotes::UpdateReleaseNotes(Embedded notes)
    : m_notes(std::move(notes)) {}

UpdateReleaseNotes::UpdateReleaseNotes(Remote notes)
    : m_notes(std::move(notes)) {}

UpdateReleaseNotes UpdateReleaseNotes::embedded(QString content, std::optional<QString> format) {
    return Embedded{std::move(content), std::move(format)};
}

UpdateReleaseNotes UpdateReleaseNotes::remote(QUrl url) {
    return Remote{std::move(url)};
}

size_t qHash(const UpdateReleaseNotes& notes, size_t seed) {
    if (const auto* embedded = notes.asEmbedded()) {
        // The leading 0, against 1 for an address, mixes the case into the hash along with its
        // fields.
        return qHashMulti(seed, 0, embedded->content, hashedOptional(embedded->format));
    }
    return qHashMulti(seed, 1, notes.asRemote()->url);
}
