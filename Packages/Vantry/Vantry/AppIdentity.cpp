/*
 * Moves four texts into place unchecked; all share one type, so swapped arguments would still
 * compile.
 */
#include "AppIdentity.h"

#include <utility>

AppIdentity::AppIdentity(QString name, QString bundleIdentifier, QString displayVersion, QString buildVersion)
    : m_name(std::move(name))
    , m_bundleIdentifier(std::move(bundleIdentifier))
    , m_displayVersion(std::move(displayVersion))
    , m_buildVersion(std::move(buildVersion)) {}
