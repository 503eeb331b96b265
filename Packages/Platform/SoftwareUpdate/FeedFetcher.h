#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QUrl>

#include "Platform/SoftwareUpdate/UpdateError.h"

namespace Platform::SoftwareUpdate {

struct FeedFetchResult {
    QByteArray body;
    std::optional<UpdateError> error;
};

// Fetches the feed; one fetch at a time.
class FeedFetcher {
public:
    virtual ~FeedFetcher() = default;

    // `completion` runs once on the main thread, unless cancel() came first.
    virtual void fetch(const QUrl& url, std::function<void(FeedFetchResult)> completion) = 0;
    virtual void cancel() = 0;
};

} // namespace Platform::SoftwareUpdate
