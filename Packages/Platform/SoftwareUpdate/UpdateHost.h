#pragma once

#include <QString>

namespace Platform::SoftwareUpdate {

// What the feed's items are checked against: the running system and the running application.
struct UpdateHost {
    QString systemName;    // "Debian GNU/Linux"
    QString systemVersion; // "12"; empty on systems without a version
    QString applicationName;
    QString applicationBuild;          // compared with an item's version
    QString applicationDisplayVersion; // shown beside the new version

    // From System's os-release facts and the main bundle's Info.plist.
    static UpdateHost current();

    bool operator==(const UpdateHost&) const = default;
};

} // namespace Platform::SoftwareUpdate
