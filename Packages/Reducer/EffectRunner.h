#pragma once

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <QObject>

#include "Concurrency/CancellationError.h"
#include "Concurrency/Task.h"
#include "Reducer/Effect.h"
#include "Reducer/Fault.h"

namespace Reducer::detail {

// Starts the effects of one store and keeps its running ones by id, so they can be cancelled.
// Actions the effects produce go to the sink. Destroying the runner ends every running effect where
// it is suspended: no line after its current co_await runs and nothing more is delivered.
template <class Action>
class EffectRunner {
public:
    using Sink = std::function<void(Action)>;

    explicit EffectRunner(Sink sink)
        : m_sink(std::move(sink)) {}
    ~EffectRunner() {
        for (auto& running : m_running) {
            running.gate->runner = nullptr;
        }
    }

    EffectRunner(const EffectRunner&) = delete;
    EffectRunner& operator=(const EffectRunner&) = delete;

    void start(const Effect<Action>& effect) { start(effect, {}); }

    void cancel(const EffectId& id) {
        std::vector<Concurrency::Task<void>> cancelled;
        for (auto& running : m_running) {
            if (std::find(running.ids.begin(), running.ids.end(), id) != running.ids.end()) {
                running.gate->open = false;
                cancelled.push_back(running.task);
            }
        }
        for (const auto& task : cancelled) {
            task.cancel();
        }
    }

    // Run effects that have not finished, cancelled ones included until they end.
    int runningCount() const { return static_cast<int>(m_running.size()); }

private:
    using Operation = typename Effect<Action>::Operation;

    // Shared by one running effect's send handle and its task; closed on cancellation.
    struct Gate {
        EffectRunner* runner;
        bool open = true;
    };
    struct Running {
        std::uint64_t serial;
        std::vector<EffectId> ids;
        std::shared_ptr<Gate> gate;
        Concurrency::Task<void> task;
    };

    void start(const Effect<Action>& effect, const std::vector<EffectId>& ids) {
        using E = Effect<Action>;
        const auto& node = effect.node();
        if (const auto* send = std::get_if<typename E::SendAction>(&node)) {
            m_sink(send->action);
        } else if (const auto* run = std::get_if<typename E::Run>(&node)) {
            startRun(run->operation, ids);
        } else if (const auto* merge = std::get_if<typename E::Merge>(&node)) {
            for (const auto& part : merge->effects) {
                start(part, ids);
            }
        } else if (const auto* cancellable = std::get_if<typename E::Cancellable>(&node)) {
            if (cancellable->cancelInFlight) {
                cancel(cancellable->id);
            }
            auto inner = ids;
            inner.push_back(cancellable->id);
            start(*cancellable->effect, inner);
        } else if (const auto* cancelNode = std::get_if<typename E::Cancel>(&node)) {
            cancel(cancelNode->id);
        }
    }

    void startRun(const Operation& operation, const std::vector<EffectId>& ids) {
        const std::uint64_t serial = m_nextSerial++;
        auto gate = std::make_shared<Gate>(Gate{this});
        m_running.push_back(Running{serial, ids, gate, {}});
        Send<Action> send([gate](Action action) {
            if (gate->open && gate->runner) {
                gate->runner->m_sink(std::move(action));
            }
        });
        // The task may end before it first suspends, and so remove its record already.
        const auto task = runOperation(operation, std::move(send), gate, serial).boundTo(&m_lifetime);
        for (auto& running : m_running) {
            if (running.serial == serial) {
                running.task = task;
            }
        }
    }

    static Concurrency::Task<void> runOperation(Operation operation, Send<Action> send,
                                                std::shared_ptr<Gate> gate, std::uint64_t serial) {
        try {
            co_await operation(std::move(send));
        } catch (const Concurrency::CancellationError&) {
        } catch (const std::exception& error) {
            reportFault(std::string("An effect ended with an error: ") + error.what());
        } catch (...) {
            reportFault("An effect ended with an error");
        }
        if (gate->runner) {
            gate->runner->finished(serial);
        }
    }

    void finished(std::uint64_t serial) {
        std::erase_if(m_running, [serial](const Running& running) { return running.serial == serial; });
    }

    Sink m_sink;
    std::vector<Running> m_running;
    std::uint64_t m_nextSerial = 0;
    // Running effects are bound to it: its destruction abandons them.
    QObject m_lifetime;
};

} // namespace Reducer::detail
