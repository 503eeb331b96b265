/*
 * Finds the release in one pass without sorting: evaluate() drops what may not be offered and
 * keeps the best of the rest by comesBefore(). Both use compareVersions(), so versions that count
 * as equal when filtering also tie when ranking.
 */
#include "UpdatePolicyEngine.h"

#include <algorithm>

#include "Plinth/StringExtensions/TextOrder.h"

UpdateAvailability UpdatePolicyEngine::evaluate(const QList<UpdateRelease>& releases,
                                                const QString& currentVersion,
                                                const QSet<QString>& allowedChannels,
                                                const QDateTime& now) const {
    // Points into the caller's list, which stays unchanged during the call.
    const UpdateRelease* best = nullptr;
    for (const UpdateRelease& release : releases) {
        if (!release.isCompatible()) {
            continue;
        }
        // A release without a channel passes, whatever the set holds.
        if (release.channel() && !allowedChannels.contains(*release.channel())) {
            continue;
        }
        if (compareVersions(release.version(), currentVersion) <= 0) {
            continue;
        }
        if (!best || comesBefore(release, *best)) {
            best = &release;
        }
    }
    if (!best) {
        return UpdateAvailability::upToDate(now);
    }
    return UpdateAvailability::installable(*best);
}

bool UpdatePolicyEngine::comesBefore(const UpdateRelease& left, const UpdateRelease& right) {
    if (const int byVersion = compareVersions(left.version(), right.version()); byVersion != 0) {
        return byVersion > 0;
    }
    const auto& leftDate = left.publicationDate();
    const auto& rightDate = right.publicationDate();
    if (leftDate != rightDate) {
        // The dates differ here, so at most one is missing, and the dated release wins.
        if (!leftDate || !rightDate) {
            return leftDate.has_value();
        }
        if (*leftDate != *rightDate) {
            return *leftDate > *rightDate;
        }
    }
    // Without composing first, "e" plus a combining accent would sort before the single character
    // "é", though both are the same text.
    return compareCodePoints(left.id().rawValue().normalized(QString::NormalizationForm_C),
                             right.id().rawValue().normalized(QString::NormalizationForm_C)) < 0;
}
