/*
 * Normalises application records on construction, so that they can be compared and looked up
 * directly, and forwards listing and lookup to the shared catalogue.
 */
#include "InstalledApp.h"

#include <QHashFunctions>

#include "Intents/InstalledAppCatalogue.h"
#include "Plinth/Localization/Localized.h"

namespace {

constexpr const char* typeDisplayKey = "intent.installedApp.typeDisplayRepresentation";

} // namespace

// The lower-cased name is made from the trimmed member, so m_name must stay declared before it: "
// Text Editor " gives "Text Editor" and "text editor".
InstalledApp::InstalledApp(const QString& bundleID, const QString& name)
    : m_id(bundleID.toLower())
    , m_name(name.trimmed())
    , m_lowercasedName(m_name.toLower()) {}

QList<InstalledApp> InstalledApp::installedApps() {
    return InstalledAppCatalogue::shared()->installedApps();
}

std::optional<InstalledApp> InstalledApp::installedApp(const QString& bundleID) {
    return InstalledAppCatalogue::shared()->installedApp(bundleID);
}

QString InstalledApp::typeDisplayText() {
    // Localized once, on the first call, and kept for the process.
    static const QString text =
        localized(typeDisplayKey, "Installed App",
                  "The type name shown for an application installed on this computer and selectable by the "
                  "legacy Quillet Tagger action.");
    return text;
}

QString InstalledApp::typeDisplayTextKey() {
    return QLatin1String(typeDisplayKey);
}

size_t qHash(const InstalledApp& app, size_t seed) {
    return qHashMulti(seed, app.id(), app.name(), app.lowercasedName());
}
