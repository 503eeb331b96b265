/*
 * Builds the endpoint text in two steps: compose() cleans and joins the values it is given, and
 * atLaunch() feeds it those of the bundle and the running system, then keeps the result for the
 * rest of the process.
 */
#include "ErrorTrackingEndpoint.h"

#include <QRegularExpression>

#include "Platform/Bundle/Bundle.h"
#include "Platform/System/OperatingSystem.h"
#include "Plinth/AppDetails/AppDetails.h"

namespace ErrorTrackingEndpoint {

namespace {

// The labels end up inside the address: a system name such as "Debian GNU/Linux" must not add a path.
QString label(const QString& text) {
    // A whole run of other characters becomes a single underscore. The hyphen is replaced too,
    // because it separates the three parts of the endpoint.
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._]+"));
    return QString(text).replace(unsafe, QStringLiteral("_"));
}

} // namespace

QString compose(const QString& address, const QString& systemName, int majorVersion, int minorVersion,
                const QString& appVersion) {
    // An address of spaces alone counts as not configured.
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty()) {
        return QString();
    }
    const QString system = label(systemName) + QStringLiteral("_%1.%2").arg(majorVersion).arg(minorVersion);
    return QStringList{trimmed, system, label(appVersion)}.join(QLatin1Char('-'));
}

QString atLaunch() {
    // Initialized on the first call, once even when threads race; later calls return the same
    // text.
    static const QString endpoint = [] {
        const auto& system = Platform::System::currentOperatingSystem();
        return compose(Platform::Bundle::main()
                           .infoText(QStringLiteral("QuilletErrorReportingEndpoint"))
                           .value_or(QString()),
                       system.name, system.majorVersion, system.minorVersion, AppDetails::version());
    }();
    return endpoint;
}

} // namespace ErrorTrackingEndpoint
