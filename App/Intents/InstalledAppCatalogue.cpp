/*
 * Builds the list of taggable applications by merging a folder scan with the applications running
 * now. The scan is taken once per catalogue and kept; running applications are asked for on each
 * listing. Both sources yield plain records, which are freed of exact repeats, sorted by name and
 * reduced to one per id, in that order, because the sort decides which name an id keeps.
 */
#include "InstalledAppCatalogue.h"

#include <algorithm>
#include <vector>

#include <QSet>

#include "Platform/Workspace/DesktopEntryIndex.h"
#include "Platform/Workspace/Workspace.h"
#include "Plinth/CustomProtocols/SharedInstance.h"

namespace {

LockedSharedInstance<InstalledAppCatalogue>& sharedSlot() {
    static LockedSharedInstance<InstalledAppCatalogue> slot;
    return slot;
}

// Drops records equal to an earlier one, keeping the order.
QList<InstalledApp> withoutRepeats(const QList<InstalledApp>& apps) {
    QList<InstalledApp> result;
    QSet<InstalledApp> seen;
    for (const InstalledApp& app : apps) {
        if (!seen.contains(app)) {
            seen.insert(app);
            result.append(app);
        }
    }
    return result;
}

// Orders by lower-cased name, comparing the code points of the composed (NFC) forms; no collation.
QList<InstalledApp> sortedByName(const QList<InstalledApp>& apps) {
    // Pairs each sort key with the position of its record, so the keys are computed once and not
    // in each comparison. Code points are used because UTF-16 units would put characters beyond
    // U+FFFF before those from U+E000 to U+FFFF.
    std::vector<std::pair<QList<uint>, qsizetype>> keys;
    keys.reserve(apps.size());
    for (qsizetype i = 0; i < apps.size(); ++i) {
        keys.emplace_back(apps[i].lowercasedName().normalized(QString::NormalizationForm_C).toUcs4(), i);
    }
    // Stable, so records with equal keys keep their input order.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
    QList<InstalledApp> result;
    result.reserve(apps.size());
    for (const auto& key : keys) {
        result.append(apps[key.second]);
    }
    return result;
}

} // namespace

InstalledAppCatalogue::InstalledAppCatalogue()
    : InstalledAppCatalogue(&InstalledAppCatalogue::scanApplicationFolders,
                            &InstalledAppCatalogue::runningApps) {}

InstalledAppCatalogue::InstalledAppCatalogue(Source scanFolders, Source runningApps)
    : m_scanFolders(std::move(scanFolders))
    , m_runningApps(std::move(runningApps)) {}

std::shared_ptr<InstalledAppCatalogue> InstalledAppCatalogue::shared() {
    return sharedSlot().get([] { return std::make_shared<InstalledAppCatalogue>(); });
}

void InstalledAppCatalogue::setShared(std::shared_ptr<InstalledAppCatalogue> catalogue) {
    sharedSlot().set(std::move(catalogue));
}

// Concurrent first callers wait for the one scan and then all see its result.
const QList<InstalledApp>& InstalledAppCatalogue::scannedApps() const {
    // If the scan throws, the flag stays unset and the next caller tries again. After a completed
    // scan m_scanned is not written again, so the reference can be read without a lock.
    std::call_once(m_scanOnce, [this] { m_scanned = sortedByName(withoutRepeats(m_scanFolders())); });
    return m_scanned;
}

void InstalledAppCatalogue::scanFolders() const {
    scannedApps();
}

QList<InstalledApp> InstalledAppCatalogue::installedApps() const {
    // Scanned records go first, so for equal names the stable sort keeps them ahead of running
    // ones.
    const QList<InstalledApp> candidates = sortedByName(withoutRepeats(scannedApps() + m_runningApps()));
    QList<InstalledApp> result;
    QSet<QString> ids;
    for (const InstalledApp& app : candidates) {
        // The first record of an id wins: scanned as "Text Editor" and running as "Editor", an
        // application is listed as "Editor", which sorts earlier.
        if (!ids.contains(app.id())) {
            ids.insert(app.id());
            result.append(app);
        }
    }
    return result;
}

std::optional<InstalledApp> InstalledAppCatalogue::installedApp(const QString& bundleID) const {
    const QString wanted = bundleID.toLower();
    // Each lookup builds the whole listing anew, including the query for running applications.
    for (const InstalledApp& app : installedApps()) {
        if (app.id() == wanted) {
            return app;
        }
    }
    return std::nullopt;
}

QList<InstalledApp> InstalledAppCatalogue::scanApplicationFolders() {
    QList<InstalledApp> apps;
    const Platform::DesktopEntryIndex index = Platform::DesktopEntryIndex::current();
    for (const Platform::DesktopEntry& entry : index.entries()) {
        // NoDisplay marks helpers and agents that have no place in an application list.
        if (entry.isApplication() && !entry.noDisplay) {
            apps.append(InstalledApp(entry.id, entry.name));
        }
    }
    return apps;
}

QList<InstalledApp> InstalledAppCatalogue::runningApps() {
    QList<InstalledApp> apps;
    for (const Platform::RunningApplication& running : Platform::Workspace::shared()->runningApplications()) {
        // Both optionals are checked here because they are dereferenced below.
        if (running.activationPolicy == Platform::ActivationPolicy::Regular && running.bundleIdentifier &&
            running.localizedName) {
            apps.append(InstalledApp(*running.bundleIdentifier, *running.localizedName));
        }
    }
    return apps;
}
