#pragma once

#include <functional>
#include <memory>

#include <QDateTime>
#include <QUrl>

#include "Platform/SoftwareUpdate/FeedFetcher.h"
#include "Platform/SoftwareUpdate/UpdateAlertPresenter.h"
#include "Platform/SoftwareUpdate/UpdateHost.h"

namespace Platform {
class UserDefaults;
}

namespace Platform::SoftwareUpdate {

// Everything the updater works with; the live values come from standardUpdaterConfiguration().
struct UpdaterConfiguration {
    QUrl feedURL; // empty: checks are disabled
    std::shared_ptr<const UpdateHost> host;
    std::shared_ptr<FeedFetcher> fetcher;
    std::shared_ptr<UpdateAlertPresenter> presenter;
    std::shared_ptr<UserDefaults> defaults;
    std::function<QDateTime()> now; // wall-clock time, for the persisted last check
};

// The Info.plist key of the feed address.
inline constexpr const char* feedURLInfoKey = "QuilletUpdateFeedURL";

} // namespace Platform::SoftwareUpdate
