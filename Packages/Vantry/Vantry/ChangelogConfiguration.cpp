/*
 * Moves the settings into place without checking them. The two URLs share a type, as do version
 * and title, so arguments swapped within either pair would still compile.
 */
#include "ChangelogConfiguration.h"

#include <utility>

ChangelogConfiguration::ChangelogConfiguration(std::optional<QUrl> documentURL, QString version,
                                               QString title, std::optional<QUrl> fullReleaseNotesURL,
                                               bool presentsOnRestoredLaunch)
    : m_documentURL(std::move(documentURL))
    , m_version(std::move(version))
    , m_title(std::move(title))
    , m_fullReleaseNotesURL(std::move(fullReleaseNotesURL))
    , m_presentsOnRestoredLaunch(presentsOnRestoredLaunch) {}
