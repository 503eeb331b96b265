#pragma once

#include <optional>

#include <QSet>
#include <QString>

#include "Platform/SoftwareUpdate/Appcast.h"
#include "Platform/SoftwareUpdate/UpdateCheckKind.h"
#include "Platform/SoftwareUpdate/UpdateError.h"

namespace Platform::SoftwareUpdate {

// What the updater asks of and reports to the application, in this order for each check: the allowed
// channels, the loaded feed, the best item, then found or not found, then the end of the cycle. A check
// that cannot fetch or read the feed reports only the end of its cycle, with the error.
class UpdaterDelegate {
public:
    virtual ~UpdaterDelegate() = default;

    // Channels whose items may be offered besides those in no channel.
    virtual QSet<QString> allowedChannels() { return {}; }
    virtual void didFinishLoadingAppcast(const Appcast&) {}
    // The item to offer, AppcastItem::empty() to offer none, or none to let the updater choose the newest
    // compatible item.
    virtual std::optional<AppcastItem> bestValidUpdate(const Appcast&) { return std::nullopt; }
    virtual void didFindValidUpdate(const AppcastItem&) {}
    virtual void didNotFindUpdate(const std::optional<UpdateError>&) {}
    virtual void didFinishUpdateCycle(UpdateCheckKind, const std::optional<UpdateError>&) {}
};

} // namespace Platform::SoftwareUpdate
