/*
 * Works out who the application is from its bundle and environment. The overloads that take a
 * bundle or a value hold the rules and compute afresh; those without arguments apply them to the
 * main bundle or the process environment and keep the first result in a local static. C++
 * initialises such a static once even when threads race, so later changes to the files or the
 * environment are not seen.
 */
#include "AppDetails.h"

#include <QFileInfo>

#include "Platform/System/Sandbox.h"
#include "Plinth/AppDetails/BundleInfo.h"

namespace {

// Gives nothing for a missing file or one without a usable time, so that buildDate() can go on to
// its next source.
std::optional<QDateTime> creationDate(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        return std::nullopt;
    }
    // Linux file systems may not record a birth time; the last status change is the closest fact.
    QDateTime created = info.birthTime();
    if (!created.isValid()) {
        created = info.metadataChangeTime();
    }
    if (!created.isValid()) {
        return std::nullopt;
    }
    return created;
}

} // namespace

QString AppDetails::bundleIdentifier(const Platform::Bundle& bundle) {
    return bundle.bundleIdentifier().value_or(QStringLiteral("notABundle"));
}

QString AppDetails::appName(const Platform::Bundle& bundle) {
    return bundle.infoText(QStringLiteral("CFBundleName")).value_or(QStringLiteral("unknown"));
}

QString AppDetails::buildNumber(const Platform::Bundle& bundle) {
    return bundle.infoText(QStringLiteral("CFBundleVersion")).value_or(QStringLiteral("0"));
}

// Short version "1.2" and build "9" give "1.2 (9)"; with both entries missing the defaults give
// "0.0.0 (0)".
QString AppDetails::versionWithBuild(const Platform::Bundle& bundle) {
    return BundleInfo::shortVersion(bundle) + QStringLiteral(" (") + buildNumber(bundle) + QLatin1Char(')');
}

// Tries Info.plist first, then the executable, and takes the current time when neither gives a
// date. The result is therefore valid in each case, but in that last case it differs from call to
// call; only the overload without arguments holds it still.
QDateTime AppDetails::buildDate(const Platform::Bundle& bundle) {
    if (const auto plist = bundle.resourcePath(QStringLiteral("Info.plist"))) {
        if (auto date = creationDate(*plist)) {
            return *date;
        }
    }
    if (!bundle.executablePath().isEmpty()) {
        if (auto date = creationDate(bundle.executablePath())) {
            return *date;
        }
    }
    return QDateTime::currentDateTime();
}

// Compares the exact bytes, so "true", "01" and an unset variable all give false.
bool AppDetails::isRunningInPreview(const std::optional<QByteArray>& previewVariable) {
    return previewVariable.has_value() && *previewVariable == "1";
}

QString AppDetails::bundleIdentifier() {
    static const QString value = bundleIdentifier(Platform::Bundle::main());
    return value;
}

QString AppDetails::appName() {
    static const QString value = appName(Platform::Bundle::main());
    return value;
}

QString AppDetails::version() {
    static const QString value = BundleInfo::shortVersion(Platform::Bundle::main());
    return value;
}

QString AppDetails::buildNumber() {
    static const QString value = buildNumber(Platform::Bundle::main());
    return value;
}

QString AppDetails::versionWithBuild() {
    static const QString value = versionWithBuild(Platform::Bundle::main());
    return value;
}

QString AppDetails::processDescription() {
    static const QString value = BundleInfo::processDescription(Platform::Bundle::main());
    return value;
}

QDateTime AppDetails::buildDate() {
    static const QDateTime value = buildDate(Platform::Bundle::main());
    return value;
}

bool AppDetails::isRunningInPreview() {
    static const bool value = [] {
        constexpr const char* name = "XCODE_RUNNING_FOR_PREVIEWS";
        // The separate check passes an unset variable on as no value, distinct from one that is
        // set but empty.
        return isRunningInPreview(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name))
                                                                  : std::nullopt);
    }();
    return value;
}

bool AppDetails::isSandboxed() {
    static const bool value = Platform::System::isSandboxed();
    return value;
}
