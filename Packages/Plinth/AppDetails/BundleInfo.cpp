/*
 * Formats a bundle's version and process texts, with fixed defaults for absent entries.
 */
#include "BundleInfo.h"

#include <unistd.h>

#include <QCoreApplication>

namespace BundleInfo {

QString shortVersion(const Platform::Bundle& bundle) {
    return bundle.infoText(QStringLiteral("CFBundleShortVersionString")).value_or(QStringLiteral("0.0.0"));
}

QString processDescription(const Platform::Bundle& bundle) {
    // The three texts fill %1 to %3 in one call, leaving %4 for the number: "org.example.App / 1.2
    // (9) / PID: 4321".
    return QStringLiteral("%1 / %2 (%3) / PID: %4")
        .arg(bundle.bundleIdentifier().value_or(QStringLiteral("notABundle")), shortVersion(bundle),
             bundle.infoText(QStringLiteral("CFBundleVersion")).value_or(QStringLiteral("0")))
        .arg(static_cast<qint64>(::getpid()));
}

} // namespace BundleInfo
