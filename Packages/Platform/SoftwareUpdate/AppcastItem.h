#pragma once

#include <memory>
#include <optional>

#include <QDateTime>
#include <QString>
#include <QUrl>

#include "Platform/SoftwareUpdate/UpdateHost.h"

namespace Platform::SoftwareUpdate {

// One release of the update feed, as the parser read it. Addresses are absolute: the download and the
// release-notes page are https, the information page http or https.
struct AppcastItem {
    QString title;
    QString versionString;
    QString displayVersionString;
    std::optional<QDateTime> date;
    std::optional<QString> itemDescription;
    std::optional<QString> itemDescriptionFormat; // "markdown", "plain-text", "html", as the feed names it
    std::optional<QUrl> releaseNotesURL;
    std::optional<QUrl> fileURL; // the enclosure: the download
    std::optional<QUrl> infoURL; // the item's link: a page about the release
    bool isCriticalUpdate = false;
    bool isInformationOnlyUpdate = false;
    std::optional<QString> channel;
    std::optional<QString> minimumSystemVersion;
    std::optional<QString> maximumSystemVersion;
    std::optional<QString> minimumAutoupdateVersion;
    // The running system and application the three checks compare with.
    std::shared_ptr<const UpdateHost> host;

    // The item that offers no update: no version.
    static AppcastItem empty();
    bool isEmpty() const { return versionString.isEmpty(); }

    // A bound the feed does not state, or a system without a version, passes.
    bool minimumOperatingSystemVersionIsOK() const;
    bool maximumOperatingSystemVersionIsOK() const;
    // The running application's build is at least the version the release may update from.
    bool minimumAutoupdateVersionIsOK() const;

    // Where "Download…" leads: the https information page, else the https download.
    std::optional<QUrl> releasePage() const;

    bool operator==(const AppcastItem& other) const;
};

} // namespace Platform::SoftwareUpdate
