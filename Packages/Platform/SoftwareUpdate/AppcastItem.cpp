/*
 * Answers questions about one release from its own fields and the host it carries: whether its
 * version bounds fit the running system and application, and which page to open for it. The
 * version checks share compareVersions, whose sign gives the order, and let a release through when
 * there is nothing to compare.
 */
#include "AppcastItem.h"

#include "Plinth/StringExtensions/TextOrder.h"

namespace Platform::SoftwareUpdate {

AppcastItem AppcastItem::empty() {
    return {};
}

bool AppcastItem::minimumOperatingSystemVersionIsOK() const {
    if (!minimumSystemVersion || !host || host->systemVersion.isEmpty()) {
        return true;
    }
    // Both system bounds are inclusive: a system at exactly the stated minimum or maximum passes.
    return compareVersions(host->systemVersion, *minimumSystemVersion) >= 0;
}

bool AppcastItem::maximumOperatingSystemVersionIsOK() const {
    if (!maximumSystemVersion || !host || host->systemVersion.isEmpty()) {
        return true;
    }
    return compareVersions(host->systemVersion, *maximumSystemVersion) <= 0;
}

bool AppcastItem::minimumAutoupdateVersionIsOK() const {
    if (!minimumAutoupdateVersion || !host) {
        return true;
    }
    return compareVersions(host->applicationBuild, *minimumAutoupdateVersion) >= 0;
}

// An http information page is passed over, not upgraded: with an http infoURL and an https fileURL
// the result is fileURL, and with the http page alone it is nothing. QUrl keeps schemes in lower
// case, so a plain comparison is enough.
std::optional<QUrl> AppcastItem::releasePage() const {
    const QString https = QStringLiteral("https");
    if (infoURL && infoURL->scheme() == https) {
        return infoURL;
    }
    if (fileURL && fileURL->scheme() == https) {
        return fileURL;
    }
    return std::nullopt;
}

bool AppcastItem::operator==(const AppcastItem& other) const {
    // Hosts are compared by content, so items from separate parses with equal hosts can be equal.
    // Two null hosts match through the pointer comparison; a null and a set one do not.
    const bool sameHost = host == other.host || (host && other.host && *host == *other.host);
    return sameHost && title == other.title && versionString == other.versionString &&
           displayVersionString == other.displayVersionString && date == other.date &&
           itemDescription == other.itemDescription && itemDescriptionFormat == other.itemDescriptionFormat &&
           releaseNotesURL == other.releaseNotesURL && fileURL == other.fileURL && infoURL == other.infoURL &&
           isCriticalUpdate == other.isCriticalUpdate &&
           isInformationOnlyUpdate == other.isInformationOnlyUpdate && channel == other.channel &&
           minimumSystemVersion == other.minimumSystemVersion &&
           maximumSystemVersion == other.maximumSystemVersion &&
           minimumAutoupdateVersion == other.minimumAutoupdateVersion;
}

} // namespace Platform::SoftwareUpdate
