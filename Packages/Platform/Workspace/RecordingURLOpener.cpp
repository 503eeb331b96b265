#include "RecordingURLOpener.h"

namespace Platform {

bool RecordingURLOpener::open(const QUrl& url) {
    QMutexLocker lock(&m_mutex);
    m_opened.append(url);
    return m_accepts;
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
