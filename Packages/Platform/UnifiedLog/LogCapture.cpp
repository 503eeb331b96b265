/*
 * Records log messages while a LogCapture object lives, by taking the place of Qt's message
 * handler and passing each message on to the previous one. Qt's handler is a plain function, so
 * handle finds the object through activeCapture, which has room for one capture at a time.
 * Messages may come from several threads, so the entries are guarded by m_mutex.
 */
#include "LogCapture.h"

#include <atomic>

#include "Platform/UnifiedLog/UnifiedLog.h"

namespace Platform::UnifiedLog {

namespace {

std::atomic<LogCapture*> activeCapture{nullptr};

} // namespace

LogCapture::LogCapture() {
    // The pointer is set before the handler is installed, so the first message already finds its
    // capture.
    activeCapture.store(this);
    m_previous = qInstallMessageHandler(&LogCapture::handle);
}

LogCapture::~LogCapture() {
    // Undone in reverse order: new messages go to the previous handler before the pointer is
    // cleared.
    qInstallMessageHandler(m_previous);
    activeCapture.store(nullptr);
}

void LogCapture::handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    LogCapture* capture = activeCapture.load();
    if (!capture) {
        return;
    }
    {
        // The lock ends with this block, so the previous handler runs without it and could call
        // entries() without a deadlock.
        QMutexLocker lock(&capture->m_mutex);
        capture->m_entries.append({QString::fromUtf8(context.category), type, message});
    }
    if (capture->m_previous) {
        capture->m_previous(type, context, message);
    }
}

QList<LogCapture::Entry> LogCapture::entries() const {
    QMutexLocker lock(&m_mutex);
    // Returns a copy taken under the lock, so messages and contains can search it while logging
    // goes on.
    return m_entries;
}

QStringList LogCapture::messages(const char* typeName) const {
    // The type name is turned into a category name first, since entries are stored by category.
    const QString name = categoryName(typeName);
    QStringList result;
    for (const Entry& entry : entries()) {
        if (entry.category == name) {
            result.append(entry.message);
        }
    }
    return result;
}

bool LogCapture::contains(const QString& message) const {
    const auto all = entries();
    // The whole text must match; a part of a message is not enough.
    return std::any_of(all.cbegin(), all.cend(),
                       [&](const Entry& entry) { return entry.message == message; });
}

void LogCapture::clear() {
    QMutexLocker lock(&m_mutex);
    m_entries.clear();
}

} // namespace Platform::UnifiedLog
