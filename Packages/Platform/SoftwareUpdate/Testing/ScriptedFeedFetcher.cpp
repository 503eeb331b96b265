/*
 * Holds the latest completion until the test completes or cancels it, without any network.
 */
#include "ScriptedFeedFetcher.h"

namespace Platform::SoftwareUpdate {

void ScriptedFeedFetcher::fetch(const QUrl& url, std::function<void(FeedFetchResult)> completion) {
    m_fetched.append(url);
    m_completion = std::move(completion);
}

void ScriptedFeedFetcher::cancel() {
    // Only a cancel that stops a running fetch counts.
    if (m_completion) {
        ++m_cancels;
    }
    m_completion = nullptr;
}

bool ScriptedFeedFetcher::complete(FeedFetchResult result) {
    if (!m_completion) {
        return false;
    }
    auto completion = std::move(m_completion);
    // Emptied first, so the completion may start another fetch.
    m_completion = nullptr;
    completion(std::move(result));
    return true;
}

} // namespace Platform::SoftwareUpdate
