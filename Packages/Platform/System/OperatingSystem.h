#pragma once

#include <optional>

#include <QString>
#include <QStringList>

namespace Platform::System {

// The running system as users know it, where the application's texts name the operating system.
struct OperatingSystem {
    QString name;       // "Debian GNU/Linux"
    QString prettyName; // "Debian GNU/Linux 12 (bookworm)"
    QString version;    // "12", "22.04"; empty for systems without a version (rolling releases)
    int majorVersion = 0;
    int minorVersion = 0;
    int patchVersion = 0;

    bool operator==(const OperatingSystem& other) const = default;
};

// From /etc/os-release, else /usr/lib/os-release, else what QSysInfo knows. Read once, kept for the process.
const OperatingSystem& currentOperatingSystem();

// From the first readable os-release file of the list, else what QSysInfo knows.
OperatingSystem operatingSystem(const QStringList& osReleasePaths);

// From one os-release file; keys it lacks take the file format's defaults (NAME and PRETTY_NAME "Linux").
// None when the file cannot be read.
std::optional<OperatingSystem> readOsRelease(const QString& path);

} // namespace Platform::System
