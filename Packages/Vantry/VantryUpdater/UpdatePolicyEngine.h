#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include "Vantry/Vantry/UpdateAvailability.h"

// Chooses the release to offer from a feed's releases: installable with the newest compatible release
// in an allowed channel (or none) that is newer than the running build, else up to date at `now`. Holds
// nothing between calls; any thread.
class UpdatePolicyEngine {
public:
    UpdateAvailability evaluate(const QList<UpdateRelease>& releases, const QString& currentVersion,
                                const QSet<QString>& allowedChannels, const QDateTime& now) const;

    // Release order: the higher version first, then the later publication date (an undated release is
    // the earliest), then the lower identifier by code points of its NFC form.
    static bool comesBefore(const UpdateRelease& left, const UpdateRelease& right);
};
