#pragma once

#include <functional>
#include <map>
#include <memory>
#include <utility>

#include <QString>
#include <QUuid>

#include "Concurrency/Task.h"

// Runs asynchronous operations strictly one after another, in the order they were enqueued, each
// beginning only once the previous one has returned, even across suspensions inside them. Main thread
// only. Owned through a shared pointer: a single flight holds its coordinator until it ends.
class CommandCoordinator : public std::enable_shared_from_this<CommandCoordinator> {
public:
    CommandCoordinator() = default;
    CommandCoordinator(const CommandCoordinator&) = delete;
    CommandCoordinator& operator=(const CommandCoordinator&) = delete;

    // Queues the operation (a callable returning a Task) and gives its result once it has run. An idle
    // coordinator starts it before this call first suspends. Cancelling the caller only signals the
    // operation: it still runs in its turn, and the caller still gets its result.
    template <class F>
    Concurrency::Task<Concurrency::detail::OperationValue<F>> enqueue(F operation) {
        using Value = Concurrency::detail::OperationValue<F>;
        const Concurrency::Task<void> predecessor = m_tail;
        const Concurrency::Task<Value> work = Concurrency::startTask(
            [predecessor, operation = std::move(operation)]() mutable -> Concurrency::Task<Value> {
                if (predecessor.isValid()) {
                    co_await predecessor.untilFinished();
                }
                co_return co_await operation();
            });
        m_tail =
            Concurrency::startTask([work]() -> Concurrency::Task<void> { co_await work.untilFinished(); });
        co_return co_await work;
    }

    // Runs the operation through the queue unless a flight for the key is under way: then the operation
    // is dropped and the call returns when that flight has finished. A caller's cancellation does not
    // reach the flight.
    Concurrency::Task<void> singleFlight(QString key, std::function<Concurrency::Task<void>()> operation);

private:
    struct SingleFlight {
        QUuid id;
        Concurrency::Task<void> task;
    };

    Concurrency::Task<void> m_tail;
    std::map<QString, SingleFlight> m_singleFlights;
};
