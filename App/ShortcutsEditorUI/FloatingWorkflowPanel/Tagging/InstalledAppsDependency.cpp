/*
 * Live use asks the catalogue again at each call, while tests get the same list in the same order
 * on any machine, whatever is installed there.
 */
#include "InstalledAppsDependency.h"

InstalledAppsDependency InstalledAppsDependencyKey::liveValue() {
    return {[] { return InstalledApp::installedApps(); }};
}

InstalledAppsDependency InstalledAppsDependencyKey::testValue() {
    return {[] {
        return QList<InstalledApp>{
            InstalledApp(QStringLiteral("com.apple.finder"), QStringLiteral("Finder")),
            InstalledApp(QStringLiteral("com.apple.safari"), QStringLiteral("Safari")),
            InstalledApp(QStringLiteral("com.microsoft.VSCode"), QStringLiteral("Visual Studio Code")),
            InstalledApp(QStringLiteral("com.apple.dt.Xcode"), QStringLiteral("Xcode")),
        };
    }};
}
