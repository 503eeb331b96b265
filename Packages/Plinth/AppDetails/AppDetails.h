#pragma once

#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "Platform/Bundle/Bundle.h"

// Who the application is. Each fact is read from the main bundle or the environment on first access and
// kept for the life of the process; every accessor is safe from any thread.
class AppDetails {
public:
    static QString bundleIdentifier();
    static QString appName();
    static QString version();
    static QString buildNumber();
    static QString versionWithBuild();
    static QString processDescription();
    static QDateTime buildDate();
    static bool isRunningInPreview();
    static bool isSandboxed();

    // The rules behind the cached facts, for any bundle and environment value.
    static QString bundleIdentifier(const Platform::Bundle& bundle);
    static QString appName(const Platform::Bundle& bundle);
    static QString buildNumber(const Platform::Bundle& bundle);
    static QString versionWithBuild(const Platform::Bundle& bundle);
    static QDateTime buildDate(const Platform::Bundle& bundle);
    static bool isRunningInPreview(const std::optional<QByteArray>& previewVariable);
};
