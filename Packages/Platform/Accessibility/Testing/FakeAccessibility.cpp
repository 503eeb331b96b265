/*
 * Keeps trust, applications, attributes and observers in memory and answers the Accessibility
 * calls from them. Elements are handles identified by process and number, and attribute values are
 * stored under that pair rather than in the handle. An observer receives a posted notification
 * only after createObserver(), addNotification() and addRunLoopSource(), the last two in either
 * order. One mutex guards the shared state; post() lets go of it before it runs callbacks.
 */
#include "FakeAccessibility.h"

#include <algorithm>

#include <QCoreApplication>
#include <QThread>

namespace Platform {

// Application elements are number 0 of their process; other elements get numbers from 1 up.
struct FakeAccessibility::Element : AXUIElement::Reference {
    Element(qint64 processIdentifierValue, int numberValue)
        : processIdentifier(processIdentifierValue)
        , number(numberValue) {}

    // Compares identity, not the handle's address, so the handles that addApplication() and
    // createApplication() make for one process are equal. A reference of another type casts to
    // null and is simply different.
    bool isSame(const Reference& other) const override {
        const auto* fake = dynamic_cast<const Element*>(&other);
        return fake != nullptr && fake->processIdentifier == processIdentifier && fake->number == number;
    }

    // The same pair isSame() compares, so equal elements find the same attributes.
    std::pair<qint64, int> key() const { return {processIdentifier, number}; }

    const qint64 processIdentifier;
    const int number;
};

struct FakeAccessibility::Registration {
    AXUIElement element;
    QString notification;
};

struct FakeAccessibility::Observer : AXObserver::Reference {
    Observer(qint64 processIdentifierValue, AXObserverCallback callbackValue)
        : processIdentifier(processIdentifierValue)
        , callback(std::move(callbackValue)) {}

    // addNotification() does not add a pair that is already here, so the first match is the only
    // one.
    std::optional<qsizetype> indexOf(const AXUIElement& element, const QString& notification) const {
        for (qsizetype i = 0; i < registrations.size(); ++i) {
            if (registrations[i].element == element && registrations[i].notification == notification) {
                return i;
            }
        }
        return std::nullopt;
    }

    const qint64 processIdentifier;
    const AXObserverCallback callback;
    bool runLoopSourceAdded = false;
    QList<Registration> registrations;
};

FakeAccessibility::FakeAccessibility() = default;

FakeAccessibility::~FakeAccessibility() = default;

void FakeAccessibility::setTrusted(bool trusted) {
    const std::lock_guard lock(m_lock);
    m_trusted = trusted;
}

void FakeAccessibility::setTrustAfterPrompt(bool trusted) {
    const std::lock_guard lock(m_lock);
    m_trustAfterPrompt = trusted;
}

int FakeAccessibility::promptCount() const {
    const std::lock_guard lock(m_lock);
    return m_promptCount;
}

AXUIElement FakeAccessibility::addApplication(qint64 processIdentifier) {
    const std::lock_guard lock(m_lock);
    m_applications.insert(processIdentifier);
    return makeElement(processIdentifier, 0);
}

// Only the process leaves the set. Its attributes stay stored, and become readable again if the
// application is added again.
void FakeAccessibility::removeApplication(qint64 processIdentifier) {
    const std::lock_guard lock(m_lock);
    m_applications.remove(processIdentifier);
}

// The counter runs across all processes: if process 10 gets element 1, the next element is 2 even
// for process 20. The application need not have been added yet, but reads fail until it is.
AXUIElement FakeAccessibility::addElement(qint64 processIdentifier) {
    const std::lock_guard lock(m_lock);
    return makeElement(processIdentifier, m_nextElementNumber++);
}

void FakeAccessibility::setAttribute(const AXUIElement& element, const QString& attribute,
                                     const AXValue& value) {
    const std::lock_guard lock(m_lock);
    const bool none = std::holds_alternative<std::monostate>(value);
    // The static element() is qualified here and below because the parameter of the same name
    // hides it.
    m_attributes[FakeAccessibility::element(element).key()][attribute] =
        none ? AXAttributeResult::failed(AXError::noValue) : AXAttributeResult::of(value);
}

void FakeAccessibility::setAttributeError(const AXUIElement& element, const QString& attribute,
                                          AXError error) {
    const std::lock_guard lock(m_lock);
    m_attributes[FakeAccessibility::element(element).key()][attribute] = AXAttributeResult::failed(error);
}

// Looking up an element without attributes leaves an empty entry behind, which reads as
// attributeUnsupported just as a missing one does.
void FakeAccessibility::removeAttribute(const AXUIElement& element, const QString& attribute) {
    const std::lock_guard lock(m_lock);
    m_attributes[FakeAccessibility::element(element).key()].remove(attribute);
}

int FakeAccessibility::attributeReadCount() const {
    const std::lock_guard lock(m_lock);
    return m_attributeReadCount;
}

// Replaces the count and error of an earlier call, while queueAddNotificationResults() adds to
// what is still waiting.
void FakeAccessibility::failObserverCreations(int count, AXError error) {
    const std::lock_guard lock(m_lock);
    m_observerFailures = count;
    m_observerFailure = error;
}

void FakeAccessibility::queueAddNotificationResults(const QList<AXError>& results) {
    const std::lock_guard lock(m_lock);
    m_addNotificationResults.append(results);
}

QList<FakeAccessibility::NotificationCall> FakeAccessibility::addNotificationCalls() const {
    const std::lock_guard lock(m_lock);
    return m_addNotificationCalls;
}

QList<FakeAccessibility::NotificationCall> FakeAccessibility::removeNotificationCalls() const {
    const std::lock_guard lock(m_lock);
    return m_removeNotificationCalls;
}

bool FakeAccessibility::isRegistered(const AXObserver& observer, const AXUIElement& element,
                                     const QString& notification) const {
    const std::lock_guard lock(m_lock);
    return FakeAccessibility::observer(observer).indexOf(element, notification).has_value();
}

bool FakeAccessibility::isRunLoopSourceAdded(const AXObserver& observer) const {
    const std::lock_guard lock(m_lock);
    return FakeAccessibility::observer(observer).runLoopSourceAdded;
}

// Counts the creations that succeeded; observers are not taken off the list when their
// registrations or run-loop source go.
int FakeAccessibility::observerCount() const {
    const std::lock_guard lock(m_lock);
    return static_cast<int>(m_observers.size());
}

int FakeAccessibility::post(const AXUIElement& element, const QString& notification,
                            std::optional<AXUIElement> about) {
    // A callback may add or remove observers and registrations: find the receivers first, then call
    // them unlocked.
    QList<AXObserver> receivers;
    {
        const std::lock_guard lock(m_lock);
        for (const AXObserver& handle : std::as_const(m_observers)) {
            const Observer& state = observer(handle);
            // An observer with an empty callback is left out, so it is not counted in the result
            // either.
            if (state.callback && state.runLoopSourceAdded && state.indexOf(element, notification)) {
                receivers.append(handle);
            }
        }
    }
    // The receivers are fixed by now: one whose registration is removed by an earlier callback in
    // this loop is still called.
    for (const AXObserver& handle : std::as_const(receivers)) {
        observer(handle).callback(handle, about.value_or(element), notification);
    }
    return static_cast<int>(receivers.size());
}

bool FakeAccessibility::isProcessTrusted() {
    const std::lock_guard lock(m_lock);
    // Without an application object there is no main thread to compare with, so such reads are not
    // counted.
    if (QCoreApplication::instance() != nullptr &&
        QThread::currentThread() == QCoreApplication::instance()->thread()) {
        ++m_trustReadsOnMainThread;
    }
    return m_trusted;
}

int FakeAccessibility::trustReadsOnMainThread() const {
    const std::lock_guard lock(m_lock);
    return m_trustReadsOnMainThread;
}

// Answers with the trust from before the prompt. Untrusted with setTrustAfterPrompt(true), the
// first prompting call returns false and counts one prompt; the next returns true and counts none.
bool FakeAccessibility::isProcessTrustedWithOptions(bool prompt) {
    const std::lock_guard lock(m_lock);
    const bool trusted = m_trusted;
    if (prompt && !trusted) {
        ++m_promptCount;
        if (m_trustAfterPrompt) {
            m_trusted = *m_trustAfterPrompt;
        }
    }
    return trusted;
}

AXUIElement FakeAccessibility::createApplication(qint64 processIdentifier) {
    const std::lock_guard lock(m_lock);
    return makeElement(processIdentifier, 0);
}

AXAttributeResult FakeAccessibility::copyAttributeValue(const AXUIElement& element,
                                                        const QString& attribute) {
    const std::lock_guard lock(m_lock);
    // Counted before the checks, so reads that fail count as well.
    ++m_attributeReadCount;
    const Element& fake = FakeAccessibility::element(element);
    // Checked before the attributes, so a removed application answers cannotComplete even for
    // values that are still stored.
    if (!m_applications.contains(fake.processIdentifier)) {
        return AXAttributeResult::failed(AXError::cannotComplete);
    }
    const auto attributes = m_attributes.constFind(fake.key());
    if (attributes == m_attributes.cend() || !attributes->contains(attribute)) {
        return AXAttributeResult::failed(AXError::attributeUnsupported);
    }
    return attributes->value(attribute);
}

AXObserverCreation FakeAccessibility::createObserver(qint64 processIdentifier, AXObserverCallback callback) {
    const std::lock_guard lock(m_lock);
    // A failed creation uses up one of the planned failures and leaves no observer in the list.
    if (m_observerFailures > 0) {
        --m_observerFailures;
        return {m_observerFailure, std::nullopt};
    }
    AXObserver created(std::make_shared<Observer>(processIdentifier, std::move(callback)));
    m_observers.append(created);
    return {AXError::success, created};
}

AXError FakeAccessibility::addNotification(const AXObserver& observer, const AXUIElement& element,
                                           const QString& notification) {
    const std::lock_guard lock(m_lock);
    Observer& state = FakeAccessibility::observer(observer);
    const bool registered = state.indexOf(element, notification).has_value();
    AXError result = registered ? AXError::notificationAlreadyRegistered : AXError::success;
    // A queued answer replaces the usual one, whatever the registration state. With cannotComplete
    // queued, the first call returns it and registers nothing; a second call then succeeds and
    // registers.
    if (!m_addNotificationResults.isEmpty()) {
        result = m_addNotificationResults.takeFirst();
    }
    // Tests registered as well, since a queued success for an existing pair would otherwise store
    // it twice, and one removal would not end it.
    if (!registered && (result == AXError::success || result == AXError::notificationAlreadyRegistered)) {
        state.registrations.append({element, notification});
    }
    m_addNotificationCalls.append({observer, element, notification, result, Concurrency::clock().now()});
    return result;
}

AXError FakeAccessibility::removeNotification(const AXObserver& observer, const AXUIElement& element,
                                              const QString& notification) {
    const std::lock_guard lock(m_lock);
    Observer& state = FakeAccessibility::observer(observer);
    const std::optional<qsizetype> index = state.indexOf(element, notification);
    AXError result = AXError::notificationNotRegistered;
    if (index) {
        state.registrations.removeAt(*index);
        result = AXError::success;
    }
    // Recorded for failed removals too, with the result the caller gets.
    m_removeNotificationCalls.append({observer, element, notification, result, Concurrency::clock().now()});
    return result;
}

void FakeAccessibility::addRunLoopSource(const AXObserver& observer) {
    const std::lock_guard lock(m_lock);
    FakeAccessibility::observer(observer).runLoopSourceAdded = true;
}

// The registrations stay, so post() reaches the observer again once the source is added back.
void FakeAccessibility::removeRunLoopSource(const AXObserver& observer) {
    const std::lock_guard lock(m_lock);
    FakeAccessibility::observer(observer).runLoopSourceAdded = false;
}

// A cast to a reference throws std::bad_cast on a mismatch, where the pointer cast in isSame()
// gives null.
const FakeAccessibility::Element& FakeAccessibility::element(const AXUIElement& element) {
    // Elements of another backend are a caller's mistake; they are never mixed in one process.
    return dynamic_cast<const Element&>(element.reference());
}

// Gives changeable state from a const handle, which is how the calls taking a const AXObserver
// update registrations and the run-loop flag.
FakeAccessibility::Observer& FakeAccessibility::observer(const AXObserver& observer) {
    return dynamic_cast<Observer&>(observer.reference());
}

AXUIElement FakeAccessibility::makeElement(qint64 processIdentifier, int number) {
    return AXUIElement(std::make_shared<Element>(processIdentifier, number));
}

} // namespace Platform
