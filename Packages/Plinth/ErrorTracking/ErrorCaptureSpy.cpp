/*
 * Appends messages to a list under a mutex and hands out copies of that list; a client made here
 * shares ownership of the spy, so the spy lives at least as long as the client.
 */
#include "ErrorCaptureSpy.h"

void ErrorCaptureSpy::record(const QString& message) {
    QMutexLocker lock(&m_lock);
    m_capturedMessages.append(message);
}

QStringList ErrorCaptureSpy::capturedMessages() const {
    QMutexLocker lock(&m_lock);
    return m_capturedMessages;
}

ErrorCaptureClient ErrorCaptureSpy::client(const std::shared_ptr<ErrorCaptureSpy>& spy) {
    return {[spy](const QString& message) { spy->record(message); }};
}
