#pragma once

#include <QList>
#include <QUrl>

#include "Platform/SoftwareUpdate/FeedFetcher.h"

namespace Platform::SoftwareUpdate {

// A fetcher for tests: records each fetch and completes it when the test says so.
class ScriptedFeedFetcher : public FeedFetcher {
public:
    void fetch(const QUrl& url, std::function<void(FeedFetchResult)> completion) override;
    void cancel() override;

    QList<QUrl> fetchedURLs() const { return m_fetched; }
    bool isFetching() const { return static_cast<bool>(m_completion); }
    int cancelCount() const { return m_cancels; }
    // Completes the running fetch; false when none runs.
    bool complete(FeedFetchResult result);

private:
    QList<QUrl> m_fetched;
    std::function<void(FeedFetchResult)> m_completion;
    int m_cancels = 0;
};

} // namespace Platform::SoftwareUpdate
