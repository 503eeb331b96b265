#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

#include "Vantry/Vantry/UpdateReleaseID.h"
#include "Vantry/Vantry/UpdateReleaseNotes.h"

// One release of the update feed, as the updater read it.
class UpdateRelease {
public:
    using ID = UpdateReleaseID;
    using ReleaseNotes = UpdateReleaseNotes;

    UpdateRelease(ID id, QString version, QString displayVersion, std::optional<QDateTime> publicationDate,
                  std::optional<ReleaseNotes> releaseNotes, bool isCritical, bool isInformationOnly,
                  std::optional<QString> channel, std::optional<QString> minimumSystemVersion,
                  std::optional<QString> maximumSystemVersion, bool isCompatible);

    const ID& id() const { return m_id; }
    // The machine version, compared with the running build number.
    const QString& version() const { return m_version; }
    const QString& displayVersion() const { return m_displayVersion; }
    const std::optional<QDateTime>& publicationDate() const { return m_publicationDate; }
    const std::optional<ReleaseNotes>& releaseNotes() const { return m_releaseNotes; }
    bool isCritical() const { return m_isCritical; }
    bool isInformationOnly() const { return m_isInformationOnly; }
    // Nothing for a release in no channel.
    const std::optional<QString>& channel() const { return m_channel; }
    const std::optional<QString>& minimumSystemVersion() const { return m_minimumSystemVersion; }
    const std::optional<QString>& maximumSystemVersion() const { return m_maximumSystemVersion; }
    // The running system lies within the bounds and the running application may update to it.
    bool isCompatible() const { return m_isCompatible; }

    bool operator==(const UpdateRelease& other) const = default;

private:
    ID m_id;
    QString m_version;
    QString m_displayVersion;
    std::optional<QDateTime> m_publicationDate;
    std::optional<ReleaseNotes> m_releaseNotes;
    bool m_isCritical;
    bool m_isInformationOnly;
    std::optional<QString> m_channel;
    std::optional<QString> m_minimumSystemVersion;
    std::optional<QString> m_maximumSystemVersion;
    bool m_isCompatible;
};

size_t qHash(const UpdateRelease& release, size_t seed = 0);
