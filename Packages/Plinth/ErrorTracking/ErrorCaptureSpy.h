#pragma once

#include <memory>

#include <QMutex>
#include <QString>
#include <QStringList>

#include "Plinth/ErrorTracking/ErrorCaptureClient.h"

// Records the messages sent to error reporting in the order they were captured, from any thread: what
// tests put in place of the live client.
class ErrorCaptureSpy {
public:
    void record(const QString& message);
    QStringList capturedMessages() const;

    // A client that records into `spy`.
    static ErrorCaptureClient client(const std::shared_ptr<ErrorCaptureSpy>& spy);

private:
    mutable QMutex m_lock;
    QStringList m_capturedMessages;
};
