#pragma once

#include <atomic>
#include <memory>

#include <QString>
#include <QThread>

// The longest stall of another process's main thread, seen from outside: a thread of this process calls a
// method that process answers on its main thread, one call after another, 5 ms apart, and keeps the longest
// wait for an answer since the last reset(). A stall delays the answer to the call waiting on it, so the
// longest wait is the longest stall (less up to the 5 ms between calls) plus one round trip over the bus.
// Calls that fail before the method first answered (the name has no owner yet) are made again; once it
// answered, a failed call ends the probing.
class MainThreadProbe {
public:
    struct Target {
        QString busAddress;
        QString service;
        QString path;
        QString interface;
        QString method;
    };

    explicit MainThreadProbe(Target target);
    ~MainThreadProbe();
    MainThreadProbe(const MainThreadProbe&) = delete;
    MainThreadProbe& operator=(const MainThreadProbe&) = delete;

    void reset();
    // The longest wait since reset(), the one still open included; -1 once a call failed after an answer.
    qint64 longestMs() const;
    // The calls answered since the probe started.
    int answeredCalls() const;

private:
    void probe(const Target& target);

    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_stopping = false;
    std::atomic<bool> m_failed = false;
    std::atomic<qint64> m_longest = 0;
    std::atomic<int> m_answered = 0;
    // When the call now waiting was sent, in ms of the monotonic clock; 0 between calls.
    std::atomic<qint64> m_sentAt = 0;
};
