/*
 * Turns the arguments into options, or into the reason for the first one that cannot be used;
 * whatever was collected before it is then dropped.
 */
#include "LaunchOptions.h"

#include "Platform/SingleInstance/SingleInstanceRequest.h"

std::variant<LaunchOptions, QString> LaunchOptions::parse(const QStringList& arguments) {
    LaunchOptions options;
    for (const QString& argument : arguments) {
        if (argument == QStringLiteral("--hidden")) {
            options.launchedHidden = true;
        } else if (argument.startsWith(QLatin1Char('-'))) {
            return QStringLiteral("unknown option %1").arg(argument);
        } else if (Platform::SingleInstanceRequest::isAcceptedURL(argument)) {
            // URLs keep their order and their duplicates, and may stand before or after --hidden.
            options.urls.append(argument);
        } else {
            return QStringLiteral("not a quillet: URL: %1").arg(argument);
        }
    }
    return options;
}

QString LaunchOptions::usage() {
    return QStringLiteral("usage: quillet [--hidden] [quillet:URL ...]");
}
