#pragma once

#include <memory>

#include <QObject>

#include "Concurrency/Clock.h"

namespace Concurrency {

// The production clock: the monotonic clock, Qt precise timers and Qt's posted-event queue on the
// thread of the application object.
class LiveClock : public Clock {
public:
    LiveClock();
    ~LiveClock() override;

    Instant now() const override;
    ScheduledCall schedule(Duration delay, std::function<void()> callback) override;
    void post(std::function<void()> work) override;
    void beginBackgroundWork() override;
    void endBackgroundWork(std::function<void()> completion) override;

private:
    // Receiver of posted work; lives on the main thread.
    std::unique_ptr<QObject> m_context;
};

} // namespace Concurrency
