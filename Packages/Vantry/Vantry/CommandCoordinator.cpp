/*
 * Lets callers with the same key share one queued run: the first starts it, and later ones wait on
 * its recorded task until the flight erases its entry.
 */
#include "CommandCoordinator.h"

Concurrency::Task<void> CommandCoordinator::singleFlight(QString key,
                                                         std::function<Concurrency::Task<void>()> operation) {
    if (const auto found = m_singleFlights.find(key); found != m_singleFlights.end()) {
        // Copied before suspending, because the flight erases its map entry and would leave the
        // iterator dangling.
        const Concurrency::Task<void> running = found->second.task;
        co_await running.untilFinished();
        co_return;
    }
    const QUuid id = QUuid::createUuid();
    auto self = shared_from_this();
    const Concurrency::Task<void> flight = Concurrency::startTask(
        [self, key, id, operation = std::move(operation)]() -> Concurrency::Task<void> {
            co_await self->enqueue(operation);
            const auto entry = self->m_singleFlights.find(key);
            // The id keeps a flight from erasing an entry stored under this key by another flight.
            if (entry != self->m_singleFlights.end() && entry->second.id == id) {
                self->m_singleFlights.erase(entry);
            }
        });
    // Tasks start at once: a flight that never suspended has already ended and is not recorded.
    if (!flight.isFinished()) {
        m_singleFlights[key] = SingleFlight{id, flight};
    }
    co_await flight.untilFinished();
}
