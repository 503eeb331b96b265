/*
 * Checks property change notification and the observation built on it, using a small QObject with
 * two properties that follow different notification rules. The property tests need no clock, since
 * storing, notifying and the after-set action all happen inside the setter. The observation tests
 * install a test clock, because a reaction is posted and runs only when the clock does. That gap
 * lets them change, stop or destroy things between a notification and its reaction.
 */
#include <memory>
#include <vector>

#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>

#include <gtest/gtest.h>

#include "Concurrency/ObservedProperty.h"
#include "Concurrency/RearmingObservation.h"
#include "Concurrency/Testing/TestClockScope.h"

using namespace Concurrency;

namespace {

class Sample : public QObject {
    Q_OBJECT
    Q_PROPERTY(int counter READ counter WRITE setCounter NOTIFY counterChanged)
    Q_PROPERTY(bool flag READ flag WRITE setFlag NOTIFY flagChanged)

public:
    int counter() const { return m_counter.get(); }
    void setCounter(int value) { m_counter.set(value); }
    bool flag() const { return m_flag.get(); }
    void setFlag(bool value) { m_flag.set(value); }

    std::vector<std::pair<int, int>> afterSets; // (old, new)

signals:
    void counterChanged();
    void flagChanged();

private:
    // The action receives the old value and reads the new one through counter(), so each pair
    // records one assignment.
    ObservedProperty<int> m_counter{this, &Sample::counterChanged, 0,
                                    [this](const int& old) { afterSets.emplace_back(old, counter()); }};
    ObservedProperty<bool, Notify::OnEveryAssignment> m_flag{this, &Sample::flagChanged, false};
};

} // namespace

TEST(ObservedProperty, NotifiesByItsRule) {
    struct Case {
        const char* name;
        void (Sample::*notifySignal)();
        std::function<void(Sample&, int)> assign;
        std::vector<int> assigned;
        int notifications;
    };
    // From 0, the assignments 1, 1, 2, 2, 0 change the counter three times. The flag signals all
    // four of its assignments, repeats included.
    const Case cases[] = {
        {"on change", &Sample::counterChanged, [](Sample& s, int v) { s.setCounter(v); }, {1, 1, 2, 2, 0}, 3},
        {"on every assignment",
         &Sample::flagChanged,
         [](Sample& s, int v) { s.setFlag(v != 0); },
         {1, 1, 0, 0},
         4},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        Sample sample;
        int notifications = 0;
        QObject::connect(&sample, item.notifySignal, [&notifications] { ++notifications; });
        for (int value : item.assigned) {
            item.assign(sample, value);
        }
        EXPECT_EQ(notifications, item.notifications);
    }
}

TEST(ObservedProperty, TheAfterSetActionRunsOnEveryAssignmentAfterTheNotification) {
    Sample sample;
    std::vector<std::pair<int, int>> seenByObserver;
    // Records the value and how many after-set actions had run when the signal came; the pair 4
    // and 0 shows the value stored and the action still to come.
    QObject::connect(&sample, &Sample::counterChanged,
                     [&] { seenByObserver.emplace_back(sample.counter(), int(sample.afterSets.size())); });
    sample.setCounter(4);
    // The repeated 4 sends no signal but still runs the after-set action, which adds the pair 4
    // and 4.
    sample.setCounter(4);
    EXPECT_EQ(sample.afterSets, (std::vector<std::pair<int, int>>{{0, 4}, {4, 4}}));
    EXPECT_EQ(seenByObserver, (std::vector<std::pair<int, int>>{{4, 0}}))
        << "stored, then notified, then after-set";
}

TEST(ObservedProperty, QmlBindingsFollowTheProperty) {
    QQmlEngine engine;
    Sample sample;
    engine.rootContext()->setContextProperty(QStringLiteral("sample"), &sample);
    // A binding expression, as a QML property binding evaluates it, re-evaluated on NOTIFY.
    QQmlExpression binding(engine.rootContext(), nullptr, QStringLiteral("sample.counter * 10"));
    binding.setNotifyOnValueChanged(true);
    // The first evaluation is required: valueChanged is emitted only for an expression that has
    // been evaluated at least once.
    std::vector<int> values{binding.evaluate().toInt()};
    QObject::connect(&binding, &QQmlExpression::valueChanged,
                     [&] { values.push_back(binding.evaluate().toInt()); });
    sample.setCounter(3);
    // The same value again sends no notification, so the binding is not evaluated a third time.
    sample.setCounter(3);
    EXPECT_EQ(values, (std::vector<int>{0, 30}));
}

TEST(RearmingObservation, ChangesBeforeTheReactionRunsAreHandledOnce) {
    TestClockScope clock;
    Sample sample;
    QObject context;
    std::vector<int> handled;
    RearmingObservation observation;
    observation.start(&sample, &Sample::counterChanged, &context,
                      [&] { handled.push_back(sample.counter()); });
    EXPECT_TRUE(observation.isArmed());

    sample.setCounter(1);
    // The first change disarmed the observation and queued the reaction, so this one queues
    // nothing. The reaction reads the counter when it runs and therefore sees 2.
    sample.setCounter(2);
    EXPECT_TRUE(handled.empty()) << "the reaction runs in a following main-thread task";
    EXPECT_FALSE(observation.isArmed());
    clock->runUntilIdle();
    EXPECT_EQ(handled, std::vector<int>{2});
    EXPECT_TRUE(observation.isArmed());

    sample.setCounter(3);
    clock->runUntilIdle();
    EXPECT_EQ(handled, (std::vector<int>{2, 3}));
}

TEST(RearmingObservation, NothingRunsAfterStopOrWhenTheContextOrSenderIsGone) {
    enum class End { Stop, DestroyContext, DestroySender };
    for (End end : {End::Stop, End::DestroyContext, End::DestroySender}) {
        SCOPED_TRACE(static_cast<int>(end));
        TestClockScope clock;
        auto sample = std::make_unique<Sample>();
        auto context = std::make_unique<QObject>();
        int reactions = 0;
        RearmingObservation observation;
        observation.start(sample.get(), &Sample::counterChanged, context.get(),
                          [&reactions] { ++reactions; });
        // This queues a reaction; stopping or destroying the context before the clock runs must
        // drop it.
        sample->setCounter(1);
        switch (end) {
        case End::Stop:
            observation.stop();
            break;
        case End::DestroyContext:
            context.reset();
            break;
        case End::DestroySender:
            // Here the reaction runs first and the observation arms itself again, so the sender is
            // destroyed while being observed.
            clock->runUntilIdle();
            EXPECT_EQ(reactions, 1);
            sample.reset();
            break;
        }
        clock->runUntilIdle();
        // With the sender still alive, a further change shows that the observation does not come
        // back.
        if (sample) {
            sample->setCounter(2);
            clock->runUntilIdle();
        }
        EXPECT_EQ(reactions, end == End::DestroySender ? 1 : 0);
        EXPECT_FALSE(observation.isArmed());
    }
}

#include "ObservationTests.moc"
