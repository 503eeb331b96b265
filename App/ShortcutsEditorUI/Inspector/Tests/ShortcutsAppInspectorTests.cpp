/*
 * Runs the inspector against a fake accessibility service and checks what it reads, publishes and
 * registers. An Editor builds a fake Shortcuts process with a focused window, the inspector reads
 * that window, and a Consumer gathers the records its stream delivers. Tests that involve waiting
 * or delivery install a test clock before they make the inspector, so retries, identifier checks
 * and queued reads proceed when the test moves that clock. A record therefore shows up in a
 * Consumer after the clock has run, not right after the call that asked for it.
 */
#include <QStringList>

#include <gtest/gtest.h>

#include "Concurrency/MainThread.h"
#include "Concurrency/Testing/TestClockScope.h"
#include "Platform/Accessibility/AXNames.h"
#include "Platform/Accessibility/Testing/FakeAccessibility.h"
#include "Platform/UnifiedLog/LogCapture.h"
#include "ShortcutsEditorUI/Inspector/ShortcutsAppInspector.h"

using namespace Platform;
using Concurrency::Task;

namespace {

constexpr qint64 editorProcess = 4242;

RunningApplication shortcutsApp(qint64 process = editorProcess) {
    return {process, QStringLiteral("com.apple.shortcuts"), QStringLiteral("Shortcuts"),
            ActivationPolicy::Regular};
}

// The Shortcuts app with a focused editor window the test describes.
struct Editor {
    // Stays ahead of the two elements below: members initialise in declaration order, and both
    // elements are made through this object.
    std::shared_ptr<FakeAccessibility> accessibility = std::make_shared<FakeAccessibility>();
    AXUIElement application = accessibility->addApplication(editorProcess);
    AXUIElement window = accessibility->addElement(editorProcess);

    // An untouched Editor reads as title "Morning Routine", identifier "5D1E-42" and a true
    // full-screen flag. Tests then change single attributes from this starting point.
    Editor() {
        accessibility->setAttribute(application, AXAttribute::focusedWindow, window);
        accessibility->setAttribute(window, AXAttribute::title, QStringLiteral("Morning Routine"));
        accessibility->setAttribute(window, AXAttribute::identifier, QStringLiteral("5D1E-42"));
        accessibility->setAttribute(window, AXAttribute::fullScreenButton,
                                    accessibility->addElement(editorProcess));
    }
    // Each call makes a new inspector over the same fake, so later changes to the window are
    // visible to it. With setUp false it has no application element, and its reads answer "No
    // Access".
    std::shared_ptr<ShortcutsAppInspector> inspector(bool setUp = true) const {
        auto made = std::make_shared<ShortcutsAppInspector>(shortcutsApp(), accessibility);
        if (setUp) {
            made->setupAccessibilityElements();
        }
        return made;
    }
};

// Collects every record of a stream until it ends.
struct Consumer {
    QList<WindowInfo> records;
    bool ended = false;
    Task<void> task;

    // The loop writes through this, so a Consumer must stay at one address while its task runs; it
    // must not be copied or moved into a container.
    explicit Consumer(ShortcutsAppInspector::WindowInfoStream stream) {
        task = Concurrency::startTask([this, stream]() -> Task<void> {
            // An empty result from next() means the stream has finished. While a stream is open
            // but has nothing to deliver, the loop stays suspended and ended remains false.
            while (auto info = co_await stream.next()) {
                records.append(*info);
            }
            ended = true;
        });
    }
};

// Measures from the first call of one attempt to the first call of the next. Calls at 0, 0, 0.5,
// 0.5, 1.5 and 1.5 seconds give gaps of 0.5 and 1.0; a single attempt gives an empty list.
QList<double> secondsBetweenAttempts(const FakeAccessibility& accessibility) {
    QList<double> gaps;
    const auto calls = accessibility.addNotificationCalls();
    // Two calls per attempt, made together.
    for (qsizetype i = 2; i < calls.size(); i += 2) {
        gaps.append(std::chrono::duration<double>(calls.at(i).time - calls.at(i - 2).time).count());
    }
    return gaps;
}

} // namespace

// The title is the first non-empty text among title and document, else "Untitled Window". A title
// holding a size is not text, so that case falls through to "Doc", while a single space counts as
// a title. The identifier has no fallback: an empty text stays an empty text, and a missing or
// non-text value becomes none.
TEST(ShortcutsAppInspector, TitleIdentifierAndFullScreenFlagOfTheFocusedWindow) {
    const struct {
        const char* name;
        std::optional<AXValue> title;
        std::optional<AXValue> document;
        std::optional<AXValue> identifier;
        bool fullScreenButton;
        WindowInfo expected;
    } cases[] = {
        {"title wins over document",
         QStringLiteral("Flow"),
         QStringLiteral("Doc"),
         QStringLiteral("ID-1"),
         true,
         {QStringLiteral("Flow"), QStringLiteral("ID-1"), true}},
        {"empty title and document",
         QString(),
         QString(),
         QStringLiteral("ID-1"),
         true,
         {QStringLiteral("Untitled Window"), QStringLiteral("ID-1"), true}},
        {"empty title, a document",
         QString(),
         QStringLiteral("Doc"),
         QStringLiteral("ID-1"),
         false,
         {QStringLiteral("Doc"), QStringLiteral("ID-1"), false}},
        {"white space is a title",
         QStringLiteral(" "),
         QStringLiteral("Doc"),
         std::nullopt,
         true,
         {QStringLiteral(" "), std::nullopt, true}},
        {"no title attribute at all",
         std::nullopt,
         std::nullopt,
         QStringLiteral(""),
         true,
         {QStringLiteral("Untitled Window"), QStringLiteral(""), true}},
        {"identifier missing",
         QStringLiteral("Flow"),
         std::nullopt,
         std::nullopt,
         true,
         {QStringLiteral("Flow"), std::nullopt, true}},
        {"identifier not text",
         QStringLiteral("Flow"),
         std::nullopt,
         QPointF(1, 2),
         true,
         {QStringLiteral("Flow"), std::nullopt, true}},
        {"title not text",
         QSizeF(1, 2),
         QStringLiteral("Doc"),
         QStringLiteral("ID-1"),
         false,
         {QStringLiteral("Doc"), QStringLiteral("ID-1"), false}},
    };
    for (const auto& c : cases) {
        Editor editor;
        // The defaults go first, so that an empty optional in the table really means a missing
        // attribute. The document needs no removal because Editor never sets one.
        editor.accessibility->removeAttribute(editor.window, AXAttribute::title);
        editor.accessibility->removeAttribute(editor.window, AXAttribute::identifier);
        editor.accessibility->removeAttribute(editor.window, AXAttribute::fullScreenButton);
        const auto set = [&](const QString& attribute, const std::optional<AXValue>& value) {
            if (value) {
                editor.accessibility->setAttribute(editor.window, attribute, *value);
            }
        };
        set(AXAttribute::title, c.title);
        set(AXAttribute::document, c.document);
        set(AXAttribute::identifier, c.identifier);
        // A bare element is enough: the flag reports that the window has a full-screen button, not
        // that the window fills the screen.
        if (c.fullScreenButton) {
            set(AXAttribute::fullScreenButton, editor.accessibility->addElement(editorProcess));
        }
        EXPECT_EQ(editor.inspector()->currentWindowInfo(), c.expected) << c.name;
    }
}

TEST(ShortcutsAppInspector, FailuresToReadTheWindow) {
    Editor editor;
    // Not set up: no application element, though a window exists.
    EXPECT_EQ(editor.inspector(false)->currentWindowInfo(),
              (WindowInfo{QStringLiteral("No Access"), std::nullopt, false}));

    const auto inspector = editor.inspector();
    // The inspector was set up while the window was still readable, so this shows that the focused
    // window is looked up again on each read rather than remembered from the setup.
    editor.accessibility->setAttributeError(editor.application, AXAttribute::focusedWindow,
                                            AXError::cannotComplete);
    EXPECT_EQ(inspector->currentWindowInfo(),
              (WindowInfo{QStringLiteral("No Focused Window"), std::nullopt, false}));
    // A read that succeeds but holds no value must end in the same record as a read that fails.
    editor.accessibility->setAttribute(editor.application, AXAttribute::focusedWindow, std::monostate{});
    EXPECT_EQ(inspector->currentWindowInfo(),
              (WindowInfo{QStringLiteral("No Focused Window"), std::nullopt, false}));
}

// One attempt registers two notifications and takes two queued results. A cannotComplete in either
// place brings another attempt, even beside a success or a different error; other errors alone do
// not. An existing registration counts as success. The wait grows by half a second per attempt, so
// ten cannotComplete results fill five attempts with waits of 0.5, 1.0, 1.5 and 2.0 seconds, after
// which the inspector gives up.
TEST(ShortcutsAppInspector, RegistrationRetryMatrix) {
    const struct {
        const char* name;
        QList<AXError> results;
        bool observing;
        QList<double> gaps;
    } cases[] = {
        {"already registered, then success",
         {AXError::notificationAlreadyRegistered, AXError::success},
         true,
         {}},
        {"cannot complete every time",
         QList<AXError>(10, AXError::cannotComplete),
         false,
         {0.5, 1.0, 1.5, 2.0}},
        {"cannot complete beside another error",
         {AXError::failure, AXError::cannotComplete, AXError::success, AXError::success},
         true,
         {0.5}},
        {"cannot complete once, then fine", {AXError::success, AXError::cannotComplete}, true, {0.5}},
        {"neither code allows a retry", {AXError::failure, AXError::notificationUnsupported}, false, {}},
    };
    for (const auto& c : cases) {
        Concurrency::TestClockScope clock;
        Editor editor;
        // Once the queued results run out, registrations succeed. The case with only two results
        // relies on this for its second attempt.
        editor.accessibility->queueAddNotificationResults(c.results);
        const auto inspector = editor.inspector();
        Consumer consumer(inspector->windowInfoUpdates());
        inspector->addNotifications(ShortcutsAppInspector::firstAttempt, ShortcutsAppInspector::mostAttempts);
        // The longest case waits 5 seconds in total, so a minute leaves ample room for a surplus
        // attempt to appear in the recorded calls.
        clock->advance(60);
        EXPECT_EQ(inspector->isObserving(), c.observing) << c.name;
        // The observer's run loop source must follow the observing state: added after a successful
        // registration, and absent once the attempts have failed.
        EXPECT_EQ(editor.accessibility->isRunLoopSourceAdded(*inspector->axObserver()), c.observing)
            << c.name;
        // Exact comparison of doubles works because multiples of one half have exact binary forms.
        EXPECT_EQ(secondsBetweenAttempts(*editor.accessibility), c.gaps) << c.name;
        EXPECT_FALSE(inspector->hasPendingRetry()) << c.name;
        // Observing starts with one record of the window as it is.
        EXPECT_EQ(consumer.records.size(), c.observing ? 1 : 0) << c.name;
    }
}

TEST(ShortcutsAppInspector, StoppingDuringARetryWaitCancelsIt) {
    Concurrency::TestClockScope clock;
    Editor editor;
    editor.accessibility->queueAddNotificationResults(QList<AXError>(10, AXError::cannotComplete));
    const auto inspector = editor.inspector();
    inspector->addNotifications(ShortcutsAppInspector::firstAttempt, ShortcutsAppInspector::mostAttempts);
    // The first attempt runs at once and the second after 0.5 seconds, which makes four calls. The
    // third is due a full second later, at 1.5.
    clock->advance(0.5);
    EXPECT_EQ(editor.accessibility->addNotificationCalls().size(), 4);
    // The clock now stands at 0.9, inside the second wait, so stopping has a pending retry to
    // cancel.
    clock->advance(0.4);
    EXPECT_TRUE(inspector->hasPendingRetry());
    inspector->stopObserving();
    // This passes well beyond 1.5 seconds; a retry that survived the stop would raise the count
    // from four to six.
    clock->advance(60);
    EXPECT_EQ(editor.accessibility->addNotificationCalls().size(), 4);
    EXPECT_FALSE(inspector->isObserving());
}

TEST(ShortcutsAppInspector, NotificationsReReadTheWindowUntilObservingStops) {
    Concurrency::TestClockScope clock;
    Editor editor;
    const auto inspector = editor.inspector();
    Consumer consumer(inspector->windowInfoUpdates());
    inspector->addNotifications(1, 5);
    clock->runUntilIdle();
    ASSERT_EQ(consumer.records.size(), 1);

    editor.accessibility->setAttribute(editor.window, AXAttribute::title, QStringLiteral("Evening Routine"));
    // The posting result is the number of registrations reached, so 1 shows that the inspector
    // listens for this notification.
    EXPECT_EQ(editor.accessibility->post(editor.application, AXNotification::titleChanged), 1);
    EXPECT_EQ(editor.accessibility->post(editor.application, AXNotification::focusedWindowChanged), 1);
    clock->runUntilIdle();
    // The starting record plus one for each notification: two that arrive close together are not
    // merged, even though both reads find the same window.
    ASSERT_EQ(consumer.records.size(), 3);
    EXPECT_EQ(consumer.records.last().title, QStringLiteral("Evening Routine"));

    // Stopping removes the registrations but leaves the stream open, which is why the consumer has
    // not ended below. Ending it takes finishWindowInfoStream, tearDown or the inspector's
    // destruction.
    inspector->stopObserving();
    EXPECT_FALSE(editor.accessibility->isRegistered(*inspector->axObserver(), editor.application,
                                                    AXNotification::titleChanged));
    EXPECT_EQ(editor.accessibility->post(editor.application, AXNotification::titleChanged), 0);
    clock->runUntilIdle();
    EXPECT_EQ(consumer.records.size(), 3);
    EXPECT_FALSE(consumer.ended);
}

TEST(ShortcutsAppInspector, AFinishedStreamEndsItsConsumerAndTheNextReadMakesAFreshOne) {
    Concurrency::TestClockScope clock;
    Editor editor;
    const auto inspector = editor.inspector();
    Consumer first(inspector->windowInfoUpdates());
    inspector->emitCurrentWindowInfo();
    // Delivers the record before the stream is finished. Without this step the finish would
    // overtake the read and the record would be lost.
    clock->runUntilIdle();
    inspector->finishWindowInfoStream();
    clock->runUntilIdle();
    EXPECT_EQ(first.records.size(), 1);
    EXPECT_TRUE(first.ended);

    // Nobody holds a stream: the record is dropped.
    inspector->emitCurrentWindowInfo();
    Consumer second(inspector->windowInfoUpdates());
    clock->runUntilIdle();
    // A new stream starts empty: records emitted before it was asked for are neither kept nor
    // replayed.
    EXPECT_TRUE(second.records.isEmpty());
    inspector->emitCurrentWindowInfo();
    clock->runUntilIdle();
    EXPECT_EQ(second.records.size(), 1);
    // Tearing down finishes the open stream as well, so a consumer is not left waiting for an
    // inspector that is done.
    inspector->tearDown();
    clock->runUntilIdle();
    EXPECT_TRUE(second.ended);
}

TEST(ShortcutsAppInspector, RegistryGrowsByOnePerRegistrationAndNeverReachesAGoneInspector) {
    Concurrency::TestClockScope clock;
    Platform::UnifiedLog::LogCapture log;
    Editor editor;
    auto first = editor.inspector();
    first->addNotifications(1, 5);
    clock->runUntilIdle();
    auto second = std::make_shared<ShortcutsAppInspector>(shortcutsApp(), editor.accessibility);
    second->setupAccessibilityElements();
    // Setting up the elements logs one registration per inspector, and addNotifications adds no
    // line of its own. The capture has to exist before the first inspector, or its line would be
    // missed.
    const QStringList sizes = log.messages("ShortcutsAppInspector");
    ASSERT_EQ(sizes.size(), 2);
    // The number is the last word of the message. It is compared relatively because inspectors
    // made earlier in the same process may have changed the registry's size; if the first line
    // ends in 7, the second must end in 8.
    const qsizetype before = sizes.at(0).section(QLatin1Char(' '), -1).toLongLong();
    EXPECT_TRUE(
        sizes.at(0).startsWith(QStringLiteral("Registered inspector in observer registry. Registry size: ")));
    EXPECT_EQ(sizes.at(1), QStringLiteral("Registered inspector in observer registry. Registry size: ") +
                               QString::number(before + 1));

    // A notification on its way when the inspector goes reaches nobody.
    Consumer consumer(first->windowInfoUpdates());
    // Only the first inspector has added notifications, so one registration is reached although
    // two inspectors exist.
    EXPECT_EQ(editor.accessibility->post(editor.application, AXNotification::titleChanged), 1);
    const std::weak_ptr<ShortcutsAppInspector> gone = first;
    first.reset();
    // Proves that neither the queued notification nor the waiting consumer owns the inspector; a
    // strong reference in either would keep it alive here.
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(log.contains(QStringLiteral("ShortcutsAppInspector cleanup completed")));
    clock->runUntilIdle();
    // Destruction finishes the stream. The records stay empty because the starting record was
    // emitted before this consumer asked for a stream, and the later notification found its
    // inspector gone.
    EXPECT_TRUE(consumer.ended);
    EXPECT_TRUE(consumer.records.isEmpty());
}

TEST(ShortcutsAppInspector, WithoutAnObserverNothingIsRegisteredOrLogged) {
    Platform::UnifiedLog::LogCapture log;
    Editor editor;
    // Must come before the inspector is made, since its setup is what creates the observer.
    editor.accessibility->failObserverCreations(1, AXError::failure);
    const auto inspector = editor.inspector();
    // The two parts are independent: a failed observer leaves the application element in place,
    // while addNotifications returns without calling the accessibility service.
    EXPECT_TRUE(inspector->axApp().has_value());
    EXPECT_FALSE(inspector->axObserver().has_value());
    inspector->addNotifications(1, 5);
    EXPECT_TRUE(editor.accessibility->addNotificationCalls().isEmpty());
    EXPECT_TRUE(log.messages("ShortcutsAppInspector").isEmpty());
}

TEST(ShortcutsAppInspector, ARecordAskedForWhileTheStreamIsFinishedGoesNowhere) {
    Concurrency::TestClockScope clock;
    Editor editor;
    const auto inspector = editor.inspector();
    Consumer first(inspector->windowInfoUpdates());
    // Asked for on the first stream, answered after it finished.
    inspector->emitCurrentWindowInfo();
    // The clock has not run since the record was asked for, so its answer arrives after this
    // finish.
    inspector->finishWindowInfoStream();
    Consumer second(inspector->windowInfoUpdates());
    clock->runUntilIdle();
    EXPECT_TRUE(first.records.isEmpty());
    EXPECT_TRUE(first.ended);
    // A record belongs to the stream that was open when it was asked for; a late answer must not
    // slip into the successor.
    EXPECT_TRUE(second.records.isEmpty());
}

TEST(ShortcutsAppInspector, ARefreshAnswersTheWindowAsItIsAndPublishesIt) {
    Concurrency::TestClockScope clock;
    Editor editor;
    const auto inspector = editor.inspector();
    Consumer consumer(inspector->windowInfoUpdates());
    editor.accessibility->setAttribute(editor.window, AXAttribute::identifier, QStringLiteral("B-7"));
    // No notifications were added, so a refresh does not depend on observing. Its one read serves
    // both the caller and the stream.
    const Task<WindowInfo> refresh = inspector->refreshWindowInfo();
    clock->runUntilIdle();
    ASSERT_TRUE(refresh.isFinished());
    const WindowInfo expected{QStringLiteral("Morning Routine"), QStringLiteral("B-7"), true};
    EXPECT_EQ(refresh.value(), expected);
    EXPECT_EQ(consumer.records, QList<WindowInfo>{expected});
    // Without an application element there is nothing to wait for: the task already holds its
    // value although the clock does not run again.
    EXPECT_EQ(editor.inspector(false)->refreshWindowInfo().value(),
              (WindowInfo{QStringLiteral("No Access"), std::nullopt, false}));
}

// The accessibility bus tells nobody of an identifier that changes alone: while an editor window is
// observed, its identifier is read twice a second, one call each time, and a change brings a full read.
TEST(ShortcutsAppInspector, AnIdentifierThatChangesWithoutAnEventIsNoticedWithinHalfASecond) {
    Concurrency::TestClockScope clock;
    Editor editor;
    const auto inspector = editor.inspector();
    Consumer consumer(inspector->windowInfoUpdates());
    inspector->addNotifications(1, 5);
    clock->runUntilIdle();
    ASSERT_EQ(consumer.records.size(), 1);
    EXPECT_TRUE(inspector->isCheckingIdentifier());

    // Nothing changes: one read per check, nothing published.
    const int before = editor.accessibility->attributeReadCount();
    clock->advance(10);
    // Ten seconds at one check per half second make 20 checks with one attribute read each; a full
    // read per check would exceed that.
    EXPECT_EQ(editor.accessibility->attributeReadCount() - before, 20);
    EXPECT_EQ(consumer.records.size(), 1);

    editor.accessibility->setAttribute(editor.window, AXAttribute::identifier, QStringLiteral("B-7"));
    // The last check fell exactly on the ten-second mark, so the next is due half a second later.
    // Stopping 0.01 short shows that the change is not noticed early.
    clock->advance(ShortcutsAppInspector::identifierCheckSeconds - 0.01);
    EXPECT_EQ(consumer.records.size(), 1);
    clock->advance(0.01);
    ASSERT_EQ(consumer.records.size(), 2);
    EXPECT_EQ(consumer.records.last().identifier, QStringLiteral("B-7"));

    // A window that is no editor window is not checked; neither is anything once observing stops.
    editor.accessibility->removeAttribute(editor.window, AXAttribute::fullScreenButton);
    // Removing the button notifies nobody. The focus change brings the full read that finds the
    // window is no longer an editor window.
    EXPECT_EQ(editor.accessibility->post(editor.application, AXNotification::focusedWindowChanged), 1);
    clock->advance(1);
    EXPECT_FALSE(inspector->isCheckingIdentifier());
    // Counted after the second has passed, so the full read caused by the focus change is not
    // mistaken for a check.
    const int afterDialog = editor.accessibility->attributeReadCount();
    clock->advance(10);
    EXPECT_EQ(editor.accessibility->attributeReadCount(), afterDialog);

    editor.accessibility->setAttribute(editor.window, AXAttribute::fullScreenButton,
                                       editor.accessibility->addElement(editorProcess));
    EXPECT_EQ(editor.accessibility->post(editor.application, AXNotification::focusedWindowChanged), 1);
    clock->runUntilIdle();
    // Checking resumes on its own when an editor window is in front again, without another
    // addNotifications call.
    EXPECT_TRUE(inspector->isCheckingIdentifier());
    inspector->stopObserving();
    clock->runUntilIdle();
    EXPECT_FALSE(inspector->isCheckingIdentifier());
    const int afterStop = editor.accessibility->attributeReadCount();
    clock->advance(10);
    EXPECT_EQ(editor.accessibility->attributeReadCount(), afterStop);
}
