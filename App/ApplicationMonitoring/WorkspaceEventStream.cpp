#include "WorkspaceEventStream.h"

WorkspaceEventStream::NextAwaiter::NextAwaiter(Channel channel, std::shared_ptr<ConsumerState> consumer)
    : m_channel(channel)
    , m_receive(channel.receive())
    , m_consumer(std::move(consumer)) {}

// Destroyed while still waiting: the consumer's task went away without taking an event.
WorkspaceEventStream::NextAwaiter::~NextAwaiter() {
    if (m_waiting && m_consumer) {
        m_consumer->reading = false;
    }
}

std::optional<WorkspaceApplicationEvent> WorkspaceEventStream::NextAwaiter::await_resume() {
    m_waiting = false;
    std::optional<WorkspaceApplicationEvent> event = m_receive.await_resume();
    // Nothing from an open channel means the consumer was cancelled: it reads no more.
    if (!event && !m_channel.isFinished()) {
        m_consumer->reading = false;
    }
    return event;
}

WorkspaceEventStream::WorkspaceEventStream(Channel channel)
    : m_channel(std::move(channel))
    , m_consumer(std::make_shared<ConsumerState>()) {}

WorkspaceEventStream::NextAwaiter WorkspaceEventStream::next() const {
    m_consumer->reading = true;
    return NextAwaiter(m_channel, m_consumer);
}
