/*
 * Notes each requested address under a mutex, then picks the answer.
 */
#include "RecordingURLOpener.h"

namespace Platform {

std::optional<Error> RecordingURLOpener::tryOpen(const QUrl& url) {
    QMutexLocker lock(&m_mutex);
    // Recorded before the checks, so refused addresses are listed too.
    m_opened.append(url);
    // Length comes first: an overlong address is refused even while m_accepts is true.
    if (const auto refusal = lengthRefusal(url)) {
        return refusal;
    }
    if (!m_accepts) {
        return error(Failure::notHandled, url);
    }
    return std::nullopt;
}

QList<QUrl> RecordingURLOpener::openedURLs() const {
    QMutexLocker lock(&m_mutex);
    return m_opened;
}

void RecordingURLOpener::setAccepts(bool accepts) {
    QMutexLocker lock(&m_mutex);
    m_accepts = accepts;
}

} // namespace Platform
