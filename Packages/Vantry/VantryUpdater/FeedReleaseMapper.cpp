#include "FeedReleaseMapper.h"

UpdateRelease FeedReleaseMapper::map(const Platform::SoftwareUpdate::AppcastItem& item) const {
    QString id = item.versionString;
    // The download identifies a release better than the page about it.
    if (const auto& address = item.fileURL ? item.fileURL : item.infoURL) {
        id += QLatin1Char('|') + address->toString(QUrl::FullyEncoded);
    }
    std::optional<UpdateRelease::ReleaseNotes> notes;
    if (item.itemDescription) {
        notes = UpdateRelease::ReleaseNotes::embedded(*item.itemDescription, item.itemDescriptionFormat);
    } else if (item.releaseNotesURL) {
        notes = UpdateRelease::ReleaseNotes::remote(*item.releaseNotesURL);
    }
    // Asked in this order; a failed check spares the later ones.
    const bool compatible = item.minimumOperatingSystemVersionIsOK() &&
                            item.maximumOperatingSystemVersionIsOK() && item.minimumAutoupdateVersionIsOK();
    return UpdateRelease(UpdateRelease::ID(id), item.versionString, item.displayVersionString, item.date,
                         notes, item.isCriticalUpdate, item.isInformationOnlyUpdate, item.channel,
                         item.minimumSystemVersion, item.maximumSystemVersion, compatible);
}
