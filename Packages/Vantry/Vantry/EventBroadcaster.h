#pragma once

#include <map>
#include <memory>

#include <QUuid>

#include "Concurrency/AsyncStream.h"
#include "Concurrency/Clock.h"

// Hands every event to every subscriber through a stream of its own. A subscriber receives only what is
// broadcast after it subscribed; while it does not read, its stream keeps as many events as the
// buffering allows. Main thread only.
template <typename Event>
class EventBroadcaster {
public:
    using Stream = Concurrency::AsyncStream<Event>;

    // The controller's subscribers keep the 32 newest undelivered events; an update back end keeps all.
    explicit EventBroadcaster(
        Concurrency::StreamBuffering buffering = Concurrency::StreamBuffering::bufferingNewest(32))
        : m_buffering(buffering) {}

    EventBroadcaster(const EventBroadcaster&) = delete;
    EventBroadcaster& operator=(const EventBroadcaster&) = delete;

    // A stream subscribed from now on. When its reader stops (cancelled, or every handle dropped), its
    // registration goes in a following main-thread turn, if the broadcaster still exists then.
    Stream makeStream() {
        const QUuid id = QUuid::createUuid();
        auto [stream, continuation] = Stream::make(m_buffering);
        m_continuations->emplace(id, continuation);
        std::weak_ptr<Table> table = m_continuations;
        continuation.onTermination([table, id](Concurrency::StreamTermination) {
            if (table.expired()) {
                return;
            }
            Concurrency::clock().post([table, id] {
                if (auto alive = table.lock()) {
                    alive->erase(id);
                }
            });
        });
        return stream;
    }

    // Yields the event to every registered stream, whatever each does with it. Nothing is kept for
    // later subscribers, and no stream is ever finished here.
    void broadcast(const Event& event) {
        const Table registered = *m_continuations;
        for (const auto& [id, continuation] : registered) {
            continuation.yield(event);
        }
    }

    int subscriberCount() const { return static_cast<int>(m_continuations->size()); }

private:
    using Table = std::map<QUuid, typename Stream::Continuation>;

    Concurrency::StreamBuffering m_buffering;
    std::shared_ptr<Table> m_continuations = std::make_shared<Table>();
};
