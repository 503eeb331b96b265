#pragma once

#include <QString>
#include <QStringList>

#include "Concurrency/AsyncChannel.h"
#include "Concurrency/MainThread.h"
#include "Concurrency/Sleep.h"
#include "Concurrency/Task.h"

// One mix of pauses, main-thread tasks, delayed tasks and a channel hand-over, run the same way on
// the live Qt loop and on the test clock; the delays are far enough apart that the order is fixed.
namespace OrderingScenario {

inline Concurrency::Task<void> run(QStringList& log) {
    using namespace Concurrency;
    log << QStringLiteral("start");
    mainThreadTask([&log] { log << QStringLiteral("posted 1"); });
    mainThreadTask([&log] { log << QStringLiteral("posted 2"); });
    AsyncChannel<QString> channel;

    auto slow = startTask([&log]() -> Task<void> {
        co_await sleep(0.3);
        log << QStringLiteral("slow");
    });
    auto fast = startTask([&log, channel]() -> Task<void> {
        co_await sleep(0.05);
        log << QStringLiteral("fast");
        co_await channel.send(QStringLiteral("hand-over"));
        co_await sleep(0.05);
        log << QStringLiteral("fast again");
    });
    auto consumer = startTask([&log, channel]() -> Task<void> {
        while (auto value = co_await channel.receive()) {
            log << *value;
        }
    });
    auto cancelled = delayedTask(0.2, [&log] { log << QStringLiteral("never"); });
    auto delayed = delayedTask(0.2, [&log] { log << QStringLiteral("delayed"); });
    log << QStringLiteral("all started");
    cancelled.cancel();

    co_await fast;
    co_await delayed;
    co_await slow;
    channel.finish();
    co_await consumer;
    log << QStringLiteral("done");
}

inline QStringList expected() {
    return {QStringLiteral("start"),      QStringLiteral("all started"), QStringLiteral("posted 1"),
            QStringLiteral("posted 2"),   QStringLiteral("fast"),        QStringLiteral("hand-over"),
            QStringLiteral("fast again"), QStringLiteral("delayed"),     QStringLiteral("slow"),
            QStringLiteral("done")};
}

} // namespace OrderingScenario
