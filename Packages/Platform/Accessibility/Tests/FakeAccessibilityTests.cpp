/*
 * Pins down the behaviour of FakeAccessibility, which answers the accessibility calls from memory.
 * A test first builds applications, elements and attributes, then makes the same calls as on the
 * real service, and finally looks at counters and recorded calls. Results scripted in advance are
 * used up before the usual behaviour applies. Notifications are posted by hand, and post() has run
 * the callbacks by the time it returns the number of observers reached.
 */
#include <QStringList>

#include <gtest/gtest.h>

#include "Concurrency/Testing/TestClockScope.h"
#include "Platform/Accessibility/AXNames.h"
#include "Platform/Accessibility/Testing/FakeAccessibility.h"

using namespace Platform;

namespace {

// No such process has to exist: the number only ties applications, elements and observers
// together.
constexpr qint64 editorProcess = 4242;

} // namespace

TEST(FakeAccessibility, TrustPromptCountsAndAnswersTheTrustBeforeTheRequest) {
    FakeAccessibility accessibility;
    EXPECT_FALSE(accessibility.isProcessTrusted());
    EXPECT_FALSE(accessibility.isProcessTrustedWithOptions(false));
    EXPECT_EQ(accessibility.promptCount(), 0);

    // Sets what trust becomes once a prompt has been made, without changing it now. The prompting
    // call below therefore still answers false, and the check after it true.
    accessibility.setTrustAfterPrompt(true);
    EXPECT_FALSE(accessibility.isProcessTrustedWithOptions(true));
    EXPECT_EQ(accessibility.promptCount(), 1);
    EXPECT_TRUE(accessibility.isProcessTrusted());

    // A trusted process is not prompted.
    EXPECT_TRUE(accessibility.isProcessTrustedWithOptions(true));
    EXPECT_EQ(accessibility.promptCount(), 1);
}

TEST(FakeAccessibility, AttributeReadsGiveWhatWasSet) {
    FakeAccessibility accessibility;
    const AXUIElement application = accessibility.addApplication(editorProcess);
    const AXUIElement window = accessibility.addElement(editorProcess);
    accessibility.setAttribute(application, AXAttribute::focusedWindow, window);
    accessibility.setAttribute(window, AXAttribute::title, QStringLiteral("Morning Routine"));
    accessibility.setAttribute(window, AXAttribute::position, QPointF(40, 60));
    accessibility.setAttribute(window, AXAttribute::size, QSizeF(800, 600));
    // The wrong type on purpose: the read succeeds and has a value, but text() is empty.
    accessibility.setAttribute(window, AXAttribute::identifier, QPointF(1, 2));
    // An attribute that is set but holds nothing reads as noValue, unlike one that was never set,
    // which reads as attributeUnsupported.
    accessibility.setAttribute(window, AXAttribute::document, std::monostate{});
    // The scripted error applies to this attribute alone; the other reads of the window still
    // succeed.
    accessibility.setAttributeError(window, AXAttribute::fullScreenButton, AXError::cannotComplete);

    // The element made by createApplication() is the one the test added.
    const AXUIElement created = accessibility.createApplication(editorProcess);
    EXPECT_EQ(created, application);
    EXPECT_EQ(accessibility.copyAttributeValue(created, AXAttribute::focusedWindow).element(), window);

    const AXAttributeResult title = accessibility.copyAttributeValue(window, AXAttribute::title);
    EXPECT_EQ(title.error, AXError::success);
    EXPECT_EQ(title.text(), QStringLiteral("Morning Routine"));
    // The accessors do not convert: asking a text for a point gives an empty optional.
    EXPECT_EQ(title.point(), std::nullopt);
    EXPECT_EQ(accessibility.copyAttributeValue(window, AXAttribute::position).point(), QPointF(40, 60));
    EXPECT_EQ(accessibility.copyAttributeValue(window, AXAttribute::size).size(), QSizeF(800, 600));

    // Four ways to end up without a text. Only the first has a value, so hasValue() and text()
    // must be judged separately.
    struct Case {
        QString attribute;
        AXError error;
        bool hasValue;
    };
    const QList<Case> cases = {
        {AXAttribute::identifier, AXError::success, true}, // a point, so no text
        {AXAttribute::document, AXError::noValue, false},
        {AXAttribute::fullScreenButton, AXError::cannotComplete, false},
        {QStringLiteral("AXMinimized"), AXError::attributeUnsupported, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute.toStdString());
        const AXAttributeResult result = accessibility.copyAttributeValue(window, c.attribute);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.hasValue(), c.hasValue);
        EXPECT_EQ(result.text(), std::nullopt);
    }

    // Removing puts the attribute back to never set, so the answer is attributeUnsupported rather
    // than noValue.
    accessibility.removeAttribute(window, AXAttribute::title);
    EXPECT_EQ(accessibility.copyAttributeValue(window, AXAttribute::title).error,
              AXError::attributeUnsupported);
    // One read of the focused window, three of title, position and size, four in the loop and one
    // after the removal: 1 + 3 + 4 + 1 = 9. Reads that fail count as well.
    EXPECT_EQ(accessibility.attributeReadCount(), 9);
}

TEST(FakeAccessibility, AnApplicationThatIsNotThereCannotComplete) {
    FakeAccessibility accessibility;
    // Elements and attributes can be prepared before their application exists; whether the
    // application is there is decided at each read.
    const AXUIElement window = accessibility.addElement(editorProcess);
    accessibility.setAttribute(window, AXAttribute::title, QStringLiteral("Draft"));
    EXPECT_EQ(accessibility.copyAttributeValue(window, AXAttribute::title).error, AXError::cannotComplete);

    accessibility.addApplication(editorProcess);
    // The title set earlier was kept and becomes readable without being set again.
    EXPECT_EQ(accessibility.copyAttributeValue(window, AXAttribute::title).text(), QStringLiteral("Draft"));

    // The test still holds the element, but with its application gone it can no longer be read.
    accessibility.removeApplication(editorProcess);
    EXPECT_EQ(accessibility.copyAttributeValue(window, AXAttribute::title).error, AXError::cannotComplete);
}

TEST(FakeAccessibility, ObserverCreationFailsAsScripted) {
    FakeAccessibility accessibility;
    // Scripts exactly one failure: the next creation uses it up and those after it succeed.
    accessibility.failObserverCreations(1, AXError::cannotComplete);
    const AXObserverCreation failed = accessibility.createObserver(editorProcess, {});
    EXPECT_EQ(failed.error, AXError::cannotComplete);
    EXPECT_FALSE(failed.observer);

    const AXObserverCreation first = accessibility.createObserver(editorProcess, {});
    const AXObserverCreation second = accessibility.createObserver(editorProcess, {});
    ASSERT_TRUE(first.observer && second.observer);
    EXPECT_EQ(first.error, AXError::success);
    // Two observers of the same process are still different observers.
    EXPECT_FALSE(*first.observer == *second.observer);
    // A copy has to hash like its original, or a hashed container could not find an observer by a
    // copy of it.
    EXPECT_EQ(std::hash<AXObserver>()(*first.observer), std::hash<AXObserver>()(AXObserver(*first.observer)));
    // Three creations were tried, but the failed one is not counted.
    EXPECT_EQ(accessibility.observerCount(), 2);
}

TEST(FakeAccessibility, RegistrationsAnswerAsQueuedThenAsUsualWithTheTimeOfEachCall) {
    // Puts a clock in place that moves only through advance(), so the recorded times can be
    // compared exactly.
    Concurrency::TestClockScope clock;
    FakeAccessibility accessibility;
    const AXUIElement application = accessibility.addApplication(editorProcess);
    const AXObserver observer = *accessibility.createObserver(editorProcess, {}).observer;
    const QString& name = AXNotification::focusedWindowChanged;

    // The first two calls take their answers from this queue and register nothing, even though the
    // application is there. The third finds the queue empty and registers as usual.
    accessibility.queueAddNotificationResults({AXError::cannotComplete, AXError::cannotComplete});
    const Concurrency::Instant start = clock->now();
    EXPECT_EQ(accessibility.addNotification(observer, application, name), AXError::cannotComplete);
    clock->advance(0.5);
    EXPECT_EQ(accessibility.addNotification(observer, application, name), AXError::cannotComplete);
    EXPECT_FALSE(accessibility.isRegistered(observer, application, name));
    clock->advance(1.0);
    EXPECT_EQ(accessibility.addNotification(observer, application, name), AXError::success);
    EXPECT_TRUE(accessibility.isRegistered(observer, application, name));
    EXPECT_EQ(accessibility.addNotification(observer, application, name),
              AXError::notificationAlreadyRegistered);

    // Each of the four calls is recorded, whatever its result. Their times add up from the
    // advances: 0, then 500, then 500 + 1000 = 1500 ms.
    const auto calls = accessibility.addNotificationCalls();
    ASSERT_EQ(calls.size(), 4);
    EXPECT_EQ(calls[0].time - start, std::chrono::milliseconds(0));
    EXPECT_EQ(calls[1].time - start, std::chrono::milliseconds(500));
    EXPECT_EQ(calls[2].time - start, std::chrono::milliseconds(1500));
    EXPECT_EQ(calls[2].notification, name);
    // The record holds the result the caller got, here the refusal of the duplicate.
    EXPECT_EQ(calls[3].result, AXError::notificationAlreadyRegistered);

    EXPECT_EQ(accessibility.removeNotification(observer, application, name), AXError::success);
    EXPECT_EQ(accessibility.removeNotification(observer, application, name),
              AXError::notificationNotRegistered);
    EXPECT_FALSE(accessibility.isRegistered(observer, application, name));
    // The refused second removal is recorded too.
    EXPECT_EQ(accessibility.removeNotificationCalls().size(), 2);
}

TEST(FakeAccessibility, NotificationsReachRegisteredObserversWhileTheirSourceIsInTheRunLoop) {
    FakeAccessibility accessibility;
    const AXUIElement application = accessibility.addApplication(editorProcess);
    const AXUIElement window = accessibility.addElement(editorProcess);
    QStringList received;
    std::optional<AXUIElement> receivedElement;
    // The callback only stores what it was given, so the test can tell a delivered notification
    // from a dropped one.
    const AXObserver observer =
        *accessibility
             .createObserver(editorProcess,
                             [&](const AXObserver&, const AXUIElement& element, const QString& notification) {
                                 received.append(notification);
                                 receivedElement = element;
                             })
             .observer;
    EXPECT_EQ(accessibility.addNotification(observer, application, AXNotification::titleChanged),
              AXError::success);

    // Registered but the source is not in the run loop yet: dropped.
    EXPECT_EQ(accessibility.post(application, AXNotification::titleChanged), 0);
    accessibility.addRunLoopSource(observer);
    EXPECT_TRUE(accessibility.isRunLoopSourceAdded(observer));
    // The observer is registered on the application, while the third argument is the element
    // handed to the callback. The two may differ, as when an application reports one of its
    // windows.
    EXPECT_EQ(accessibility.post(application, AXNotification::titleChanged, window), 1);
    EXPECT_EQ(receivedElement, window);
    // Not registered for this one, nor for another element.
    EXPECT_EQ(accessibility.post(application, AXNotification::focusedWindowChanged), 0);
    EXPECT_EQ(accessibility.post(window, AXNotification::titleChanged), 0);

    // Taking the source out stops the delivery although no removeNotification() was called.
    accessibility.removeRunLoopSource(observer);
    EXPECT_EQ(accessibility.post(application, AXNotification::titleChanged), 0);
    // Five posts, one delivery. The post made before the source was added is not delivered late
    // either.
    EXPECT_EQ(received, QStringList{AXNotification::titleChanged});
}
