#pragma once

#include <QString>

// The endpoint text error reporting starts with: the configured address, the running system with its
// major and minor version, and the application version, joined by "-". Reporting stays off (empty text)
// when no address is configured.
namespace ErrorTrackingEndpoint {

QString compose(const QString& address, const QString& systemName, int majorVersion, int minorVersion,
                const QString& appVersion);

// Composed once from Info.plist's QuilletErrorReportingEndpoint, the running system and
// AppDetails::version().
QString atLaunch();

} // namespace ErrorTrackingEndpoint
