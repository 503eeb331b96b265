#pragma once

#include <QString>
#include <QVariantMap>

#include "Platform/ErrorReporting/ErrorReportingOptions.h"
#include "Plinth/CustomProtocols/Error.h"

// Starts error reporting once at launch with the application's settings, and captures errors with what
// the caller knows about them.
class ErrorTrackingManager {
public:
    // Starts the client. With tracksInitialLaunch, the first launch of each version sends one message.
    ErrorTrackingManager(QString dsn, bool isDevBuild, bool isBetaBuild, QString appVersion,
                         bool tracksInitialLaunch);

    const QString& dsn() const { return m_dsn; }
    bool isDevBuild() const { return m_isDevBuild; }
    bool isBetaBuild() const { return m_isBetaBuild; }
    const QString& appVersion() const { return m_appVersion; }

    // Sends the error with the context filed under "Custom Metadata", which replaces the previous capture's.
    // Callable from any thread; never fails.
    static void capture(const Error& error, const QVariantMap& context);

    static QString environmentName(bool isDevBuild, bool isBetaBuild);
    static double tracesSampleRate(bool isDevBuild, bool isBetaBuild);
    // The client's settings; the release name ends with the running system's name.
    static Platform::ErrorReporting::Options clientOptions(const QString& dsn, bool isDevBuild,
                                                           bool isBetaBuild, const QString& systemName);

    // The user-defaults key holding the version whose launch message was last sent.
    static const QString launchMarkerKey;

private:
    void sendLaunchMessageOncePerVersion() const;

    QString m_dsn;
    bool m_isDevBuild = false;
    bool m_isBetaBuild = false;
    QString m_appVersion;
};
