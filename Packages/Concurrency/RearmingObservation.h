#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QPointer>

#include "Concurrency/Task.h"

namespace Concurrency {

// "Observe, react in a main-thread task, observe again": watches one NOTIFY signal once; when it
// fires, a main-thread task runs `work` and then watches again. Changes made before that task runs
// are handled by it once, and it sees the values as they are by then. Nothing more runs once
// `context` or the sender is destroyed, stop() is called or the observation is destroyed.
//
//     m_flagObservation.start(db, &QuilletDB::taggedWorkflowsDidChangeChanged, this, [this] { reload(); });
class RearmingObservation {
public:
    RearmingObservation();
    ~RearmingObservation();

    RearmingObservation(const RearmingObservation&) = delete;
    RearmingObservation& operator=(const RearmingObservation&) = delete;

    template <class Sender, class Signal>
    void start(Sender* sender, Signal signal, QObject* context, std::function<void()> work) {
        start(
            [watched = QPointer<Sender>(sender), signal, context](std::function<void()> slot) {
                if (!watched) {
                    return QMetaObject::Connection();
                }
                return QObject::connect(watched.data(), signal, context, std::move(slot),
                                        Qt::SingleShotConnection);
            },
            context, std::move(work));
    }
    void stop();
    // Watching the signal right now (false while the reaction is pending).
    bool isArmed() const;

private:
    struct State {
        std::function<QMetaObject::Connection(std::function<void()>)> connectOnce;
        QPointer<QObject> context;
        std::function<void()> work;
        QMetaObject::Connection connection;
        Task<void> reaction;
        bool stopped = false;
    };

    void start(std::function<QMetaObject::Connection(std::function<void()>)> connectOnce, QObject* context,
               std::function<void()> work);
    static void arm(const std::shared_ptr<State>& state);
    static void react(const std::weak_ptr<State>& weak);

    std::shared_ptr<State> m_state;
};

} // namespace Concurrency
