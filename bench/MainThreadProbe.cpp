/*
 * Runs blocking D-Bus calls in a loop on a worker thread and shares the figures with the owner
 * through atomics, without a lock. The loop stamps the send time before a call and clears it
 * after, so a reader can count a wait that is still open. Destruction sets the stop flag and joins
 * the thread, which can last as long as the open call, up to 20 seconds.
 */
#include "MainThreadProbe.h"

#include <algorithm>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QUuid>

namespace {

constexpr int answerMs = 20000;
// Often enough for a 50 ms budget, seldom enough to cost the probed process little.
constexpr unsigned long gapMicroseconds = 5000;

qint64 nowMs() {
    return QDeadlineTimer::current().deadline();
}

} // namespace

MainThreadProbe::MainThreadProbe(Target target)
    : m_thread(QThread::create([this, target] { probe(target); })) {
    m_thread->start();
}

MainThreadProbe::~MainThreadProbe() {
    m_stopping = true;
    m_thread->wait();
}

void MainThreadProbe::reset() {
    m_longest = 0;
}

qint64 MainThreadProbe::longestMs() const {
    if (m_failed) {
        return -1;
    }
    const qint64 sentAt = m_sentAt;
    return std::max(m_longest.load(), sentAt > 0 ? nowMs() - sentAt : 0);
}

int MainThreadProbe::answeredCalls() const {
    return m_answered;
}

void MainThreadProbe::probe(const Target& target) {
    const QString name = QStringLiteral("main-thread-probe-") + QUuid::createUuid().toString(QUuid::Id128);
    {
        // The connection lives in an inner scope so that this handle is gone before
        // disconnectFromBus drops the name.
        QDBusConnection bus = QDBusConnection::connectToBus(target.busAddress, name);
        const QDBusMessage call =
            QDBusMessage::createMethodCall(target.service, target.path, target.interface, target.method);
        while (!m_stopping) {
            const qint64 sentAt = nowMs();
            m_sentAt = sentAt;
            const QDBusMessage reply = bus.call(call, QDBus::Block, answerMs);
            m_sentAt = 0;
            if (reply.type() == QDBusMessage::ReplyMessage) {
                const qint64 waited = nowMs() - sentAt;
                qint64 longest = m_longest;
                // A failed exchange reloads longest, so a reset() in between is noticed and the
                // comparison runs again against the new value.
                while (waited > longest && !m_longest.compare_exchange_weak(longest, waited)) {
                }
                ++m_answered;
            } else if (m_answered > 0) {
                m_failed = true;
                break;
            }
            QThread::usleep(gapMicroseconds);
        }
    }
    QDBusConnection::disconnectFromBus(name);
}
