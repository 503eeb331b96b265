#pragma once

#include <mutex>
#include <optional>
#include <utility>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include "Concurrency/Clock.h"
#include "Platform/Accessibility/Accessibility.h"

namespace Platform {

// An Accessibility whose applications, windows, attributes, trust and failures the test sets, and which
// delivers the notifications the test posts. Any thread may call it, as the editor companion's worker
// jobs do; the callbacks run on the thread that posts.
class FakeAccessibility : public Accessibility {
public:
    // One call of addNotification() or removeNotification(), with the current clock's time of the call.
    struct NotificationCall {
        AXObserver observer;
        AXUIElement element;
        QString notification;
        AXError result;
        Concurrency::Instant time;
    };

    FakeAccessibility();
    ~FakeAccessibility() override;

    // Trust. A prompt is counted; it changes the trust only when setTrustAfterPrompt() said so, and then
    // after answering, as the live prompt does.
    void setTrusted(bool trusted);
    void setTrustAfterPrompt(bool trusted);
    int promptCount() const;
    // Reads of the trust made on the main thread: the live read waits on the session bus.
    int trustReadsOnMainThread() const;

    // Applications: the element of a process whose application was added reads as the test set it; any
    // other process's element answers AXError::cannotComplete, as for an application that is not there.
    AXUIElement addApplication(qint64 processIdentifier);
    void removeApplication(qint64 processIdentifier);
    // A new element of the application (a window, a button…), without attributes.
    AXUIElement addElement(qint64 processIdentifier);

    // Attributes: a value to give, or an error to answer. An attribute never set answers
    // AXError::attributeUnsupported; one set to std::monostate answers AXError::noValue.
    void setAttribute(const AXUIElement& element, const QString& attribute, const AXValue& value);
    void setAttributeError(const AXUIElement& element, const QString& attribute, AXError error);
    void removeAttribute(const AXUIElement& element, const QString& attribute);
    int attributeReadCount() const;

    // Observers: the next creations fail with the error, once each.
    void failObserverCreations(int count, AXError error);
    // The answers of the next addNotification() calls, one per call; after them the usual answers.
    // A call answered with success or notificationAlreadyRegistered registers the notification.
    void queueAddNotificationResults(const QList<AXError>& results);
    QList<NotificationCall> addNotificationCalls() const;
    QList<NotificationCall> removeNotificationCalls() const;
    bool isRegistered(const AXObserver& observer, const AXUIElement& element,
                      const QString& notification) const;
    bool isRunLoopSourceAdded(const AXObserver& observer) const;
    int observerCount() const;

    // Posts a notification of `element`: every observer that registered it for that element and whose
    // run-loop source is in the main run loop gets its callback at once with `about` (the element itself
    // when not given). Returns how many callbacks ran.
    int post(const AXUIElement& element, const QString& notification, std::optional<AXUIElement> about = {});

    bool isProcessTrusted() override;
    bool isProcessTrustedWithOptions(bool prompt) override;
    AXUIElement createApplication(qint64 processIdentifier) override;
    AXAttributeResult copyAttributeValue(const AXUIElement& element, const QString& attribute) override;
    AXObserverCreation createObserver(qint64 processIdentifier, AXObserverCallback callback) override;
    AXError addNotification(const AXObserver& observer, const AXUIElement& element,
                            const QString& notification) override;
    AXError removeNotification(const AXObserver& observer, const AXUIElement& element,
                               const QString& notification) override;
    void addRunLoopSource(const AXObserver& observer) override;
    void removeRunLoopSource(const AXObserver& observer) override;

private:
    struct Element;
    struct Observer;
    struct Registration;

    static const Element& element(const AXUIElement& element);
    static Observer& observer(const AXObserver& observer);
    AXUIElement makeElement(qint64 processIdentifier, int number);

    // Worker jobs read while the test sets things up.
    mutable std::recursive_mutex m_lock;
    bool m_trusted = false;
    std::optional<bool> m_trustAfterPrompt;
    int m_trustReadsOnMainThread = 0;
    int m_promptCount = 0;
    QSet<qint64> m_applications;
    int m_nextElementNumber = 1;
    // Values and errors by element (process, number), then attribute.
    QHash<std::pair<qint64, int>, QHash<QString, AXAttributeResult>> m_attributes;
    int m_attributeReadCount = 0;
    int m_observerFailures = 0;
    AXError m_observerFailure = AXError::failure;
    QList<AXError> m_addNotificationResults;
    QList<NotificationCall> m_addNotificationCalls;
    QList<NotificationCall> m_removeNotificationCalls;
    QList<AXObserver> m_observers;
};

} // namespace Platform
