/*
 * Starts the shared error reporting client with settings derived from the build flags and sends
 * errors to it. The constructor starts the client and then, if asked, sends the launch message
 * through ErrorCaptureClient::current(), with a version kept in the user defaults deciding whether
 * it is due. capture() is static and takes the shared client at the time of the call, so callers
 * need no manager object.
 */
#include "ErrorTrackingManager.h"

#include <QMutex>

#include "Platform/ErrorReporting/ErrorReporting.h"
#include "Platform/System/OperatingSystem.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "Plinth/AppDetails/AppDetails.h"
#include "Plinth/ErrorTracking/ErrorCaptureClient.h"

namespace {

const QString customMetadataKey = QStringLiteral("Custom Metadata");
const QString launchMessage = QStringLiteral("Initial launch after install/update");

// Reading, sending and storing happen under one lock, so two starts cannot both send.
QMutex& launchMarkerLock() {
    static QMutex lock;
    return lock;
}

} // namespace

const QString ErrorTrackingManager::launchMarkerKey = QStringLiteral("53bc67ec");

ErrorTrackingManager::ErrorTrackingManager(QString dsn, bool isDevBuild, bool isBetaBuild, QString appVersion,
                                           bool tracksInitialLaunch)
    : m_dsn(std::move(dsn))
    , m_isDevBuild(isDevBuild)
    , m_isBetaBuild(isBetaBuild)
    , m_appVersion(std::move(appVersion)) {
    // Comes before the launch message, because the live capture client sends that message through
    // this same shared client.
    Platform::ErrorReporting::sharedClient()->start(
        clientOptions(m_dsn, m_isDevBuild, m_isBetaBuild, Platform::System::currentOperatingSystem().name));
    if (tracksInitialLaunch) {
        sendLaunchMessageOncePerVersion();
    }
}

void ErrorTrackingManager::capture(const Error& error, const QVariantMap& context) {
    const auto client = Platform::ErrorReporting::sharedClient();
    // The error is captured inside the callback, while the scope holds the context just set.
    // Captured after it, the error could go out with a context that another thread has set in
    // between.
    client->configureScope([&](Platform::ErrorReporting::Scope& scope) {
        scope.setContext(customMetadataKey, context);
        client->captureError(error);
    });
}

QString ErrorTrackingManager::environmentName(bool isDevBuild, bool isBetaBuild) {
    if (isDevBuild) {
        return isBetaBuild ? QStringLiteral("Dev Beta") : QStringLiteral("Dev");
    }
    return isBetaBuild ? QStringLiteral("Beta") : QStringLiteral("Production");
}

double ErrorTrackingManager::tracesSampleRate(bool isDevBuild, bool isBetaBuild) {
    // Full sampling is for a beta that is not a dev build: dev false and beta true give 1.0, while
    // a dev beta gets 0.25 like the other builds.
    return isBetaBuild && !isDevBuild ? 1.0 : 0.25;
}

Platform::ErrorReporting::Options ErrorTrackingManager::clientOptions(const QString& dsn, bool isDevBuild,
                                                                      bool isBetaBuild,
                                                                      const QString& systemName) {
    Platform::ErrorReporting::Options options;
    options.debug = false;
    options.distribution = AppDetails::buildNumber();
    options.endpoint = dsn;
    options.enableAppHangTracking = false;
    options.enableCoreDataTracing = false;
    options.enableCaptureFailedRequests = true;
    options.enableFileIOTracing = false;
    options.enableMetricKit = true;
    options.environment = environmentName(isDevBuild, isBetaBuild);
    options.tracesSampleRate = tracesSampleRate(isDevBuild, isBetaBuild);
    options.releaseName = AppDetails::versionWithBuild() + QLatin1Char(' ') + systemName;
    options.enableAsyncStackTraces = true;
    return options;
}

void ErrorTrackingManager::sendLaunchMessageOncePerVersion() const {
    QMutexLocker lock(&launchMarkerLock());
    const auto defaults = Platform::UserDefaults::standard();
    // A missing marker reads as empty text, which differs from a non-empty version, so a first
    // install sends the message. Any change of version counts, a step back to an older one
    // included: with "1.0 (5)" stored, both "1.0 (6)" and "1.0 (4)" send again.
    if (defaults->stringForKey(launchMarkerKey).value_or(QString()) == m_appVersion) {
        return;
    }
    ErrorCaptureClient::current().capture(launchMessage);
    // Stored after the message is handed over: if the process ends in between, the next launch
    // sends it again instead of losing it.
    defaults->set(m_appVersion, launchMarkerKey);
}
