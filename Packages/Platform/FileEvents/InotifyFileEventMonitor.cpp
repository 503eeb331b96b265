#include "InotifyFileEventMonitor.h"

#include <cerrno>
#include <climits>
#include <cstring>

#include <sys/inotify.h>
#include <unistd.h>

#include <QFile>
#include <QSocketNotifier>

#include "Platform/FileEvents/FileEventsError.h"
#include "Plinth/CustomProtocols/ErrorException.h"

namespace Platform {

namespace {

constexpr uint32_t watchedEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                   IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// Once the folder is gone (or the watch was dropped) the watch reports nothing more.
constexpr uint32_t folderGoneEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

int createInstance(const QString& folder) {
    const int descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor < 0) {
        throw ErrorException(fileEventsError(FileEventsError::creationFailed, folder,
                                             QString::fromLocal8Bit(std::strerror(errno))));
    }
    return descriptor;
}

FileEventKinds kindsOf(uint32_t mask) {
    FileEventKinds kinds;
    const struct {
        uint32_t bit;
        FileEventKind kind;
    } mapping[] = {
        {IN_MODIFY, FileEventKind::Modified},       {IN_CLOSE_WRITE, FileEventKind::Written},
        {IN_CREATE, FileEventKind::Created},        {IN_DELETE, FileEventKind::Deleted},
        {IN_MOVED_TO, FileEventKind::MovedIn},      {IN_MOVED_FROM, FileEventKind::MovedOut},
        {IN_Q_OVERFLOW, FileEventKind::EventsLost}, {folderGoneEvents, FileEventKind::FolderRemoved},
    };
    for (const auto& entry : mapping) {
        if ((mask & entry.bit) != 0) {
            kinds |= entry.kind;
        }
    }
    return kinds;
}

} // namespace

InotifyFileEventMonitor::InotifyFileEventMonitor(QString folder)
    : InotifyFileEventMonitor(std::move(folder), Concurrency::AsyncStream<FileEvent>::make()) {}

InotifyFileEventMonitor::InotifyFileEventMonitor(QString folder, Channel channel)
    : m_folder(std::move(folder))
    , m_descriptor(createInstance(m_folder))
    , m_stream(std::move(channel.first))
    , m_continuation(std::move(channel.second)) {}

InotifyFileEventMonitor::~InotifyFileEventMonitor() {
    m_notifier.reset();
    ::close(m_descriptor);
    m_continuation.finish();
}

void InotifyFileEventMonitor::start() {
    if (m_notifier) {
        return;
    }
    if (inotify_add_watch(m_descriptor, QFile::encodeName(m_folder).constData(), watchedEvents) < 0) {
        throw ErrorException(fileEventsError(FileEventsError::startFailed, m_folder,
                                             QString::fromLocal8Bit(std::strerror(errno))));
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_descriptor, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                     [this] { readPendingEvents(); });
}

void InotifyFileEventMonitor::readPendingEvents() {
    // Large enough for several events with names of the longest length the system allows.
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    while (m_notifier && m_notifier->isEnabled()) {
        const ssize_t length = ::read(m_descriptor, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR) {
            continue;
        }
        if (length < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        }
        if (length <= 0) {
            // The descriptor can no longer be read: nothing further will be reported.
            stopReading();
            m_continuation.finish();
            return;
        }
        for (ssize_t offset = 0; offset + static_cast<ssize_t>(sizeof(inotify_event)) <= length;) {
            inotify_event header;
            std::memcpy(&header, buffer + offset, sizeof header);
            const char* name = buffer + offset + sizeof header;
            offset += static_cast<ssize_t>(sizeof header + header.len);
            const FileEvent event{
                QFile::decodeName(QByteArray(name, static_cast<qsizetype>(strnlen(name, header.len)))),
                kindsOf(header.mask)};
            if (event.kinds && !deliver(event)) {
                return;
            }
        }
    }
}

bool InotifyFileEventMonitor::deliver(const FileEvent& event) {
    if (m_continuation.yield(event) == Concurrency::YieldResult::Terminated) {
        // The consumer has gone: there is nobody to read for.
        stopReading();
        return false;
    }
    if (event.kinds.testFlag(FileEventKind::FolderRemoved)) {
        stopReading();
        m_continuation.finish();
        return false;
    }
    return true;
}

void InotifyFileEventMonitor::stopReading() {
    if (m_notifier) {
        m_notifier->setEnabled(false);
    }
}

} // namespace Platform
