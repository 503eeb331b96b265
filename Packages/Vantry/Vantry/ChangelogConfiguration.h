#pragma once

#include <optional>

#include <QString>
#include <QUrl>

// The release-notes settings of the application.
class ChangelogConfiguration {
public:
    ChangelogConfiguration(std::optional<QUrl> documentURL, QString version, QString title,
                           std::optional<QUrl> fullReleaseNotesURL, bool presentsOnRestoredLaunch);

    // The Markdown notes inside the application's resources; nothing when there are none.
    const std::optional<QUrl>& documentURL() const { return m_documentURL; }
    const QString& version() const { return m_version; }
    const QString& title() const { return m_title; }
    // The complete release notes online; nothing hides the link.
    const std::optional<QUrl>& fullReleaseNotesURL() const { return m_fullReleaseNotesURL; }
    bool presentsOnRestoredLaunch() const { return m_presentsOnRestoredLaunch; }

    bool operator==(const ChangelogConfiguration& other) const = default;

private:
    std::optional<QUrl> m_documentURL;
    QString m_version;
    QString m_title;
    std::optional<QUrl> m_fullReleaseNotesURL;
    bool m_presentsOnRestoredLaunch;
};
