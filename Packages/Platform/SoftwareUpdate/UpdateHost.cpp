/*
 * Collects the facts about the running system and application that feed items are checked against.
 */
#include "UpdateHost.h"

#include "Platform/Bundle/Bundle.h"
#include "Platform/System/OperatingSystem.h"

namespace Platform::SoftwareUpdate {

UpdateHost UpdateHost::current() {
    const System::OperatingSystem& system = System::currentOperatingSystem();
    const Bundle& bundle = Bundle::main();
    // The values fill UpdateHost by position and must follow its field order. Missing build or
    // version texts become empty strings.
    return {system.name, system.version,
            bundle.infoText(QStringLiteral("CFBundleName")).value_or(QStringLiteral("Quillet")),
            bundle.infoText(QStringLiteral("CFBundleVersion")).value_or(QString()),
            bundle.infoText(QStringLiteral("CFBundleShortVersionString")).value_or(QString())};
}

} // namespace Platform::SoftwareUpdate
