#pragma once

#include <QSet>
#include <QString>

// The release channels the user may be offered, besides releases in no channel.
class UpdateEntitlementSnapshot {
public:
    explicit UpdateEntitlementSnapshot(QSet<QString> allowedChannels);

    // No channel: only releases without one are offered.
    static UpdateEntitlementSnapshot standard();

    const QSet<QString>& allowedChannels() const { return m_allowedChannels; }

    bool operator==(const UpdateEntitlementSnapshot& other) const = default;

private:
    QSet<QString> m_allowedChannels;
};
