#pragma once

#include <functional>

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "Concurrency/Task.h"

// The state of "Mark as read" between the window's footer and the operation that records the notes as
// read. One acknowledgement at a time; a failure keeps the window open and is shown until the next try.
// Main thread only.
class ChangelogWindowPresentation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the window that shows the release notes")
    Q_PROPERTY(bool isAcknowledging READ isAcknowledging NOTIFY isAcknowledgingChanged)
    Q_PROPERTY(bool acknowledgementFailed READ acknowledgementFailed NOTIFY acknowledgementFailedChanged)

public:
    using MarkAsReadOperation = std::function<Concurrency::Task<void>()>;

    ChangelogWindowPresentation(MarkAsReadOperation markAsReadOperation, std::function<void()> dismiss,
                                QObject* parent = nullptr);

    bool isAcknowledging() const { return m_isAcknowledging; }
    bool acknowledgementFailed() const { return m_acknowledgementFailed; }

    // Never throws: the operation's error only sets the failure flag.
    Concurrency::Task<void> acknowledge();
    // What a press of the button starts: one task of its own, not awaited.
    Q_INVOKABLE void startAcknowledging();

signals:
    void isAcknowledgingChanged();
    void acknowledgementFailedChanged();

private:
    void setAcknowledging(bool value);
    void setAcknowledgementFailed(bool value);

    bool m_isAcknowledging = false;
    bool m_acknowledgementFailed = false;
    MarkAsReadOperation m_markAsReadOperation;
    std::function<void()> m_dismiss;
};
